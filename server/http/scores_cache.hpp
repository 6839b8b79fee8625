#pragma once
// The leaderboard's pages made at most once per `maxAge` whoever asks, and a small budget of
// pages per client address, so that a flood of GET /scores costs the store one read a
// second and the game's writes nothing measurable.

#include "http/scores_page.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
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
    // The boards of one day from the store, or nullopt when it failed; `done` may be called
    // on any thread.
    using Rows = std::optional<store::Boards>;
    using Fetch = std::function<void(std::int64_t day, std::function<void(Rows)> done)>;
    // Today (game::dayOf on the server's clock).
    using Today = std::function<std::int64_t()>;
    // A page's text, or nullopt when the store failed.
    using Deliver = std::function<void(std::optional<std::string> body)>;

    // `perSecond` pages an address may have on average, `burst` at once; `perSecond` 0
    // gives each address its burst and no more. `scoreTrips` is what the pages say a run is
    // scored at.
    ScoresCache(Fetch fetch, Today today, int scoreTrips, std::chrono::milliseconds maxAge,
                double perSecond, double burst);

    // Whether the address may have another page now (and counts it).
    bool admit(const std::string& address);

    std::int64_t today() const { return today_(); }

    // The page of `day`'s board, from the boards read within maxAge or, when they are older,
    // from boards read anew (one read per day at a time: whoever asks meanwhile waits for
    // it). `deliver` is called at once or on the store's thread.
    void page(std::int64_t day, bool json, PageLanguage language, Deliver deliver);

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
    // One day's boards and pages.
    struct Entry {
        std::optional<store::Boards> rows;
        Clock::time_point readAt{};
        std::int64_t today = 0; // the day the pages were made on (their links depend on it)
        // The rendered pages of rows: JSON, Dutch, English (empty until asked for).
        std::string pages[3];
        bool reading = false;
        std::vector<Waiter> waiting;
    };
    // Under mutex_.
    std::string& rendered(std::int64_t day, Entry& entry, bool json, PageLanguage language);
    void arrived(std::int64_t day, Rows rows);

    Fetch fetch_;
    Today today_;
    int scoreTrips_;
    std::chrono::milliseconds maxAge_;
    double perSecond_;
    double burst_;
    std::mutex mutex_;
    // By day; the days nobody asked for within a while are forgotten (at most maxDays kept).
    static constexpr std::size_t maxDays = 64;
    std::map<std::int64_t, Entry> days_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace sw::http
