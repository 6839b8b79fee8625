#include "http/scores_cache.hpp"

#include <algorithm>

namespace sw::http {

ScoresCache::ScoresCache(Fetch fetch, std::chrono::milliseconds maxAge, double perSecond,
                         double burst)
    : fetch_(std::move(fetch)), maxAge_(maxAge), perSecond_(perSecond),
      burst_(std::max(1.0, burst)) {}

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
    if (!fresh) {
        const double idle = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + idle * perSecond_);
        b.at = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

std::string& ScoresCache::rendered(bool json, PageLanguage language) {
    const std::size_t slot = json ? 0 : language == PageLanguage::dutch ? 1 : 2;
    std::string& page = pages_[slot];
    if (page.empty()) page = json ? scoresJson(*rows_) : scoresHtml(*rows_, language);
    return page;
}

void ScoresCache::page(bool json, PageLanguage language, Deliver deliver) {
    std::optional<std::string> body;
    {
        std::lock_guard lock(mutex_);
        if (rows_ && Clock::now() - readAt_ < maxAge_) {
            body = rendered(json, language);
        } else {
            waiting_.push_back({json, language, std::move(deliver)});
            if (reading_) return;
            reading_ = true;
        }
    }
    if (body) return deliver(std::move(body));
    fetch_([this](Rows rows) { arrived(std::move(rows)); });
}

void ScoresCache::arrived(Rows rows) {
    std::vector<Waiter> waiting;
    std::vector<std::optional<std::string>> bodies;
    {
        std::lock_guard lock(mutex_);
        reading_ = false;
        waiting.swap(waiting_);
        const bool ok = rows.has_value();
        if (ok) {
            rows_ = std::move(rows);
            readAt_ = Clock::now();
            for (auto& page : pages_)
                page.clear();
        }
        for (const auto& w : waiting)
            bodies.push_back(ok ? std::optional(rendered(w.json, w.language)) : std::nullopt);
    }
    for (std::size_t i = 0; i < waiting.size(); ++i)
        waiting[i].deliver(std::move(bodies[i]));
}

} // namespace sw::http
