/*
 * Reads and rebuilds the one string that holds an account's kept answers. Both lookups and the
 * rebuild walk it with next(), which cuts off one entry at a time as views into the caller's
 * string, so text is copied when an answer is returned or a new value is put together. The walk
 * stops at the first entry that does not parse, and what follows it is treated as absent. No state
 * is kept between calls.
 */
#include "store/stored_answers.hpp"

#include <charconv>
#include <map>

namespace sw::store {

namespace {

// Views into the stored value, valid while that string lives. `whole` spans header and answer, so
// that a kept entry can be copied byte for byte.
struct Entry {
    std::string_view session, request, fingerprint, answer, whole;
    std::int64_t createdMs = 0;
};

bool readNumber(std::string_view text, std::int64_t& out) {
    // from_chars stops at the first character that is no digit, so the end is compared too: "12x"
    // is refused, and so is an empty field.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The entry at `at`, moving `at` past it; false at the end or on a malformed value.
bool next(std::string_view stored, std::size_t& at, Entry& entry) {
    if (at >= stored.size()) return false;
    const std::size_t line = stored.find('\n', at);
    if (line == std::string_view::npos) return false;
    std::string_view head = stored.substr(at, line - at);
    std::string_view parts[4];
    for (int i = 0; i < 4; ++i) {
        // The fourth field takes the rest of the header; a further space ends up in it and makes
        // the size unreadable.
        const std::size_t space = i < 3 ? head.find(' ') : head.size();
        if (space == std::string_view::npos) return false;
        parts[i] = head.substr(0, space);
        head.remove_prefix(i < 3 ? space + 1 : space);
    }
    std::int64_t size = 0;
    // The size is held against the bytes left after the newline, because substr() would silently
    // shorten an answer that was cut off. The sign is tested before the cast to unsigned.
    if (!readNumber(parts[2], entry.createdMs) || !readNumber(parts[3], size) || size < 0 ||
        static_cast<std::uint64_t>(size) > stored.size() - line - 1)
        return false;
    entry.session = parts[0];
    entry.request = parts[1];
    entry.fingerprint = {};
    if (const auto slash = parts[1].find('/'); slash != std::string_view::npos) {
        entry.request = parts[1].substr(0, slash);
        entry.fingerprint = parts[1].substr(slash + 1);
    }
    // The answer is cut by its size, so it may hold newlines itself. For "s r 5 2\nok" the newline
    // is at 7, the answer is "ok" and `at` moves to 10.
    entry.answer = stored.substr(line + 1, static_cast<std::size_t>(size));
    entry.whole = stored.substr(at, line + 1 + static_cast<std::size_t>(size) - at);
    at = line + 1 + static_cast<std::size_t>(size);
    return true;
}

} // namespace

std::optional<StoredAnswer> findStoredRequest(std::string_view stored, std::string_view sessionId,
                                              std::string_view requestId,
                                              std::int64_t notBeforeMs) {
    std::size_t at = 0;
    for (Entry e; next(stored, at, e);) {
        if (e.session != sessionId || e.request != requestId) continue;
        // The first match decides: one that is too old ends the search. An answer stored exactly
        // at `notBeforeMs` still counts.
        if (e.createdMs < notBeforeMs) return std::nullopt;
        return StoredAnswer{std::string(e.answer), std::string(e.fingerprint)};
    }
    return std::nullopt;
}

std::optional<std::string> findStoredAnswer(std::string_view stored, std::string_view sessionId,
                                            std::string_view requestId, std::int64_t notBeforeMs) {
    auto found = findStoredRequest(stored, sessionId, requestId, notBeforeMs);
    if (!found) return std::nullopt;
    return std::move(found->answer);
}

std::string addStoredAnswer(std::string_view stored, std::string_view sessionId,
                            std::string_view requestId, std::string_view answer, std::int64_t nowMs,
                            int perSession, int total, std::string_view fingerprint) {
    std::string out;
    out.reserve(stored.size() + answer.size() + 96 + fingerprint.size());
    out.append(sessionId).append(" ").append(requestId);
    if (!fingerprint.empty()) out.append("/").append(fingerprint);
    out.append(" ");
    out.append(std::to_string(nowMs)).append(" ").append(std::to_string(answer.size()));
    out.append("\n").append(answer);
    // The new entry is already in `out`, so its session and the total both start at 1.
    std::map<std::string_view, int> kept{{sessionId, 1}};
    int count = 1;
    std::size_t at = 0;
    // The newest stand first, so the limits drop the oldest. With 2 per session and 3 in all, a
    // new A before A1, A2, B1 keeps A1, skips A2 and keeps B1.
    for (Entry e; count < total && next(stored, at, e);) {
        // The fingerprint is not compared: a new answer under the same id replaces the old one.
        if (e.session == sessionId && e.request == requestId) continue;
        int& own = kept[e.session];
        if (own >= perSession) continue;
        ++own;
        ++count;
        out.append(e.whole);
    }
    return out;
}

} // namespace sw::store
