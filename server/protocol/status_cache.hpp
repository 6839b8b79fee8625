#pragma once
// The answers to "status" an I/O thread gave last, one per account. "status" changes
// nothing and its answer follows from the stored game alone (no clock, no dice), so the
// same stored text always gets the same answer: a thread that finds the game as it was
// last time sends the answer it made then, without reading the game and writing the XML
// again. Each thread keeps its own, so no lock is taken.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sw::protocol {

class StatusCache {
  public:
    // Answers made by one dispatcher (with its rules) are kept apart from another's.
    explicit StatusCache(std::uint64_t owner) : owner_(owner) {}

    // The answer made for exactly this stored game of the account, or nullptr.
    const std::string* find(std::int64_t accountId, std::string_view game) const {
        const auto it = entries_.find(accountId);
        if (it == entries_.end() || it->second.game != game) return nullptr;
        return &it->second.answer;
    }

    void keep(std::int64_t accountId, std::string_view game, std::string_view answer) {
        // Bounded: when full it starts again (the busy accounts come straight back).
        if (entries_.size() >= capacity && !entries_.contains(accountId)) entries_.clear();
        auto& entry = entries_[accountId];
        entry.game.assign(game);
        entry.answer.assign(answer);
    }

    // This thread's cache for the dispatcher `owner` (a thread serving another dispatcher
    // since its last call starts with an empty one).
    static StatusCache& forThread(std::uint64_t owner) {
        thread_local StatusCache cache{0};
        if (cache.owner_ != owner) cache = StatusCache(owner);
        return cache;
    }

    static constexpr std::size_t capacity = 4096;

  private:
    struct Entry {
        std::string game;
        std::string answer;
    };
    std::uint64_t owner_;
    std::unordered_map<std::int64_t, Entry> entries_;
};

} // namespace sw::protocol
