#include "store/sqlite_packed.hpp"

#include <memory>
#include <zstd.h>

namespace sw::store::sqlite {

namespace {

// Shorter answers gain too little to be worth the work.
constexpr std::size_t packFrom = 256;
// One of zstd's fast levels: every action packs its row's answers (on the asking thread,
// see SqliteStore::writePlan). Some 3 KB of answers take 550 bytes, against 330 at level 1,
// and a row still fits one page; at level 1 the packing cost a fifth of the buys a second.
constexpr int packLevel = -5;
// The most a kept answers' BLOB may say it unpacks to (the stored answers are a few KiB).
constexpr unsigned long long unpackedBound = 16ull << 20;

struct CompressContext {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct DecompressContext {
    void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// One of each per thread, kept: making one costs more than packing a row.
ZSTD_CCtx* compressor() {
    thread_local std::unique_ptr<ZSTD_CCtx, CompressContext> context(ZSTD_createCCtx());
    return context.get();
}
ZSTD_DCtx* decompressor() {
    thread_local std::unique_ptr<ZSTD_DCtx, DecompressContext> context(ZSTD_createDCtx());
    return context.get();
}

} // namespace

bool packAnswers(std::string_view answers, std::string& packed) {
    if (answers.size() < packFrom) return false;
    ZSTD_CCtx* context = compressor();
    if (!context) return false;
    packed.resize(ZSTD_compressBound(answers.size()));
    const std::size_t size = ZSTD_compressCCtx(context, packed.data(), packed.size(),
                                               answers.data(), answers.size(), packLevel);
    if (ZSTD_isError(size) || size >= answers.size()) return false;
    packed.resize(size);
    return true;
}

std::string unpackAnswers(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_BLOB) {
        const auto* text = sqlite3_column_text(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
    }
    const void* blob = sqlite3_column_blob(statement, column);
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
    if (!blob || size == 0) return {};
    const unsigned long long length = ZSTD_getFrameContentSize(blob, size);
    if (length == ZSTD_CONTENTSIZE_ERROR || length == ZSTD_CONTENTSIZE_UNKNOWN ||
        length > unpackedBound)
        return {};
    ZSTD_DCtx* context = decompressor();
    if (!context) return {};
    std::string answers(static_cast<std::size_t>(length), '\0');
    const std::size_t got =
        ZSTD_decompressDCtx(context, answers.data(), answers.size(), blob, size);
    if (ZSTD_isError(got) || got != answers.size()) return {};
    return answers;
}

} // namespace sw::store::sqlite
