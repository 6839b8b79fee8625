// The SQLite store's readers: one read-only connection per reading thread, found through a
// cache in the thread, and the read transaction it keeps between reads.

#include "store/sqlite_connection.hpp"
#include "store/sqlite_reader.hpp"

#include <mutex>
#include <thread>

namespace sw::store {

using sqlite::openConnection;

thread_local std::uint64_t SqliteStore::cachedStore_ = 0;
thread_local SqliteStore::Reader* SqliteStore::cachedReader_ = nullptr;

SqliteStore::Reader& SqliteStore::threadReader() {
    if (Reader* reader = existingThreadReader()) return *reader;
    std::lock_guard lock(readersMutex_);
    auto& reader = readers_[std::this_thread::get_id()];
    if (!reader)
        reader = std::make_unique<Reader>(openConnection(path_, false, readerCacheMiB * 1024));
    cachedStore_ = id_;
    cachedReader_ = reader.get();
    return *reader;
}

SqliteStore::Reader* SqliteStore::existingThreadReader() {
    if (cachedStore_ == id_ && cachedReader_) return cachedReader_;
    std::lock_guard lock(readersMutex_);
    const auto it = readers_.find(std::this_thread::get_id());
    if (it == readers_.end()) return nullptr;
    cachedStore_ = id_;
    cachedReader_ = it->second.get();
    return it->second.get();
}

// A read transaction costs a lock and an unlock of the log's shared memory, which every
// reader of the process takes in turn. A thread that says when it runs out of work keeps
// its transaction from one read to the next while nothing is committed: a write that was
// answered has counted its commit before its answer went out, so a read after it never
// sees the state before it. The transaction ends at the thread's idle(), so that it does
// not hold up the log's checkpoints and restarts.
void SqliteStore::read(Job job) {
    if (!readersOn_ || stopped_) {
        if (!writes_.push(job)) finish(job, false);
        return;
    }
    bool ok = false;
    Reader* reader = nullptr;
    try {
        reader = &threadReader();
    } catch (const std::exception& e) {
        report(std::string("cannot open a reader: ") + e.what());
        finish(job, false);
        return;
    }
    try {
        const std::uint64_t commits = commits_.load(std::memory_order_acquire);
        if (reader->open && reader->begunAt != commits) endRead(*reader);
        if (!reader->open) {
            reader->begin.start().run();
            reader->begin.reset();
            reader->open = true;
            reader->begunAt = commits;
        }
        try {
            job.run(reader->tx);
            ok = true;
        } catch (const std::exception& e) {
            report(std::string("read job failed: ") + e.what());
        }
        reader->tx.resetAll();
        if (!reader->keeps) endRead(*reader);
    } catch (const std::exception& e) {
        abandonRead(*reader, e);
        ok = false;
    }
    finish(job, ok);
}

void SqliteStore::endRead(Reader& reader) {
    reader.open = false;
    reader.commit.start().run();
    reader.commit.reset();
    countCache(reader.db);
}

void SqliteStore::abandonRead(Reader& reader, const std::exception& why) {
    report(std::string("read transaction failed: ") + why.what());
    reader.tx.resetAll();
    reader.begin.reset();
    reader.commit.reset();
    sqlite3_exec(reader.db, "ROLLBACK", nullptr, nullptr, nullptr);
    reader.open = false;
}

void SqliteStore::idle() {
    if (!readersOn_ || stopped_) return;
    Reader* reader = existingThreadReader();
    if (!reader) return;
    reader->keeps = true;
    if (!reader->open) return;
    try {
        endRead(*reader);
    } catch (const std::exception& e) {
        abandonRead(*reader, e);
    }
}

} // namespace sw::store
