#pragma once
// The leaderboard's pages made at most once per `maxAge` whoever asks, and a small budget of
// pages per client address, so that a flood of GET /scores costs the store one read a
// second and the game's writes nothing measurable.

#include "http/scores_page.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sw::http {

class ScoresCache {
  public:
    using Clock = std::chrono::steady_clock;
    // The rows from the store, or nullopt when it failed; `done` may be called on any thread.
    using Rows = std::optional<std::vector<store::ScoreRow>>;
    using Fetch = std::function<void(std::function<void(Rows)> done)>;
    // A page's text, or nullopt when the store failed.
    using Deliver = std::function<void(std::optional<std::string> body)>;

    // `perSecond` pages an address may have on average, `burst` at once; `perSecond` 0
    // gives each address its burst and no more.
    ScoresCache(Fetch fetch, std::chrono::milliseconds maxAge, double perSecond, double burst);

    // Whether the address may have another page now (and counts it).
    bool admit(const std::string& address);

    // The page, from the rows read within maxAge or, when they are older, from rows read
    // anew (one read at a time: whoever asks meanwhile waits for it). `deliver` is called
    // at once or on the store's thread.
    void page(bool json, PageLanguage language, Deliver deliver);

  private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point at{};
    };
    struct Waiter {
        bool json;
        PageLanguage language;
        Deliver deliver;
    };
    // Under mutex_.
    std::string& rendered(bool json, PageLanguage language);
    void arrived(Rows rows);

    Fetch fetch_;
    std::chrono::milliseconds maxAge_;
    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::optional<std::vector<store::ScoreRow>> rows_;
    Clock::time_point readAt_{};
    // The rendered pages of rows_: JSON, Dutch, English (empty until asked for).
    std::string pages_[3];
    bool reading_ = false;
    std::vector<Waiter> waiting_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace sw::http
