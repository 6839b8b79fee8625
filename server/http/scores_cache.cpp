/*
 * Keeps recent boards and their rendered pages per day, and a token bucket per client address.
 * page answers from an entry younger than maxAge_; otherwise the caller joins the entry's waiters,
 * and the first of them starts the read whose result arrived hands to them all. mutex_ guards both
 * tables, but fetch_ and deliver run outside it, so either may call back into the cache. admit
 * stands apart: page does not check the budget.
 */
#include "http/scores_cache.hpp"

#include <algorithm>

namespace sw::http {

// A page costs one whole token, so a burst below 1 would shut out each address for good.
ScoresCache::ScoresCache(Fetch fetch, Today today, int scoreTrips, std::chrono::milliseconds maxAge,
                         double perSecond, double burst)
    : fetch_(std::move(fetch)), today_(std::move(today)), scoreTrips_(scoreTrips), maxAge_(maxAge),
      perSecond_(perSecond), burst_(std::max(1.0, burst)) {}

bool ScoresCache::admit(const std::string& address) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    // Addresses whose budget has filled up again are forgotten, so the table stays small.
    if (buckets_.size() > 10'000 && perSecond_ > 0)
        std::erase_if(buckets_, [&](const auto& entry) {
            const double idle = std::chrono::duration<double>(now - entry.second.at).count();
            return entry.second.tokens + idle * perSecond_ >= burst_;
        });
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& b = it->second;
    // A known address earns tokens for its idle time, up to the burst: at 0.5 a second, 4 idle
    // seconds give 2 pages.
    if (!fresh) {
        const double idle = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + idle * perSecond_);
        b.at = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

std::string& ScoresCache::rendered(std::int64_t day, Entry& entry, bool json,
                                   PageLanguage language) {
    const std::size_t slot = json ? 0 : language == PageLanguage::dutch ? 1 : 2;
    std::string& page = entry.pages[slot];
    if (page.empty()) {
        const BoardView view{day, entry.today, scoreTrips_};
        page = json ? scoresJson(*entry.rows, view) : scoresHtml(*entry.rows, view, language);
    }
    return page;
}

void ScoresCache::page(std::int64_t day, bool json, PageLanguage language, Deliver deliver) {
    std::optional<std::string> body;
    {
        std::lock_guard lock(mutex_);
        auto found = days_.find(day);
        if (found == days_.end()) {
            // Room for a day not kept: the one read longest ago goes, unless it is being read.
            if (days_.size() >= maxDays) {
                // An entry being read is passed over, since its waiters would be lost with it.
                auto oldest = days_.end();
                for (auto it = days_.begin(); it != days_.end(); ++it)
                    if (!it->second.reading &&
                        (oldest == days_.end() || it->second.readAt < oldest->second.readAt))
                        oldest = it;
                if (oldest != days_.end()) days_.erase(oldest);
            }
            found = days_.try_emplace(day).first;
        }
        Entry& entry = found->second;
        if (entry.rows && Clock::now() - entry.readAt < maxAge_) {
            body = rendered(day, entry, json, language);
        } else {
            entry.waiting.push_back({json, language, std::move(deliver)});
            if (entry.reading) return;
            entry.reading = true;
        }
    }
    if (body) return deliver(std::move(body));
    // Only the waiter that set `reading` gets here. The callback holds a bare `this`, so the cache
    // must outlive the read.
    fetch_(day, [this, day](Rows rows) { arrived(day, std::move(rows)); });
}

void ScoresCache::arrived(std::int64_t day, Rows rows) {
    std::vector<Waiter> waiting;
    std::vector<std::optional<std::string>> bodies;
    {
        std::lock_guard lock(mutex_);
        Entry& entry = days_[day];
        entry.reading = false;
        waiting.swap(entry.waiting);
        const bool ok = rows.has_value();
        // After a failure the old rows and readAt stay: the waiters get nullopt and the next
        // request reads again.
        if (ok) {
            entry.rows = std::move(rows);
            entry.readAt = Clock::now();
            entry.today = today_();
            // Emptied so that rendered makes each page anew from the new rows.
            for (auto& page : entry.pages)
                page.clear();
        }
        for (const auto& w : waiting)
            bodies.push_back(ok ? std::optional(rendered(day, entry, w.json, w.language))
                                : std::nullopt);
    }
    for (std::size_t i = 0; i < waiting.size(); ++i)
        waiting[i].deliver(std::move(bodies[i]));
}

} // namespace sw::http
