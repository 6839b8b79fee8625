/*
 * Counts what the server does and renders it as a page in the Prometheus text format. Request
 * counts and durations go into a shard per thread, so threads recording requests at the same time
 * seldom wait for each other; render() adds the shards up. HTTP errors sit in one map under the
 * shared mutex, and web answers are plain atomics. Where both locks are held, mutex_ is taken
 * before a shard's own mutex, and new code has to keep that order to stay free of deadlock.
 */
#include "http/metrics.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace sw::http {

namespace {

// Escapes a label value for the page: a backslash or quote gets a backslash before it and a
// newline becomes the two characters \n, since a raw one would end the sample's line.
std::string label(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

// Nine significant digits: 0.25 gives "0.25", while 1234567.891 gives "1234567.89".
std::string number(double value) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

Metrics::Metrics() {
    static std::atomic<std::uint64_t> instances{0};
    // Ids start at 1, so the 0 in a fresh thread's cache matches no instance. They are not reused
    // either, so a pointer cached for a destroyed Metrics is not taken for one of a new object at
    // the same address.
    id_ = ++instances;
}

Metrics::Shard& Metrics::threadShard() {
    thread_local std::uint64_t cachedId = 0;
    thread_local Shard* cached = nullptr;
    if (cachedId == id_) return *cached;
    std::lock_guard lock(mutex_);
    const auto me = std::this_thread::get_id();
    // The cache remembers one instance per thread, so a thread that used another Metrics in
    // between finds its shard again here instead of adding a second.
    auto it = std::find_if(shards_.begin(), shards_.end(),
                           [&](const auto& shard) { return shard->owner == me; });
    if (it == shards_.end()) {
        // Held by pointer, so a shard stays where it is when the list grows and the cached
        // pointers remain valid.
        shards_.push_back(std::make_unique<Shard>());
        shards_.back()->owner = me;
        it = std::prev(shards_.end());
    }
    cachedId = id_;
    cached = it->get();
    return *cached;
}

void Metrics::recordRequest(std::string_view action, std::string_view status, double seconds) {
    thread_local std::string key;
    // The NUL keeps the pair apart: "ab" with "c" and "a" with "bc" would otherwise share a key.
    // render() splits at the first one, so an action must not contain any.
    key.assign(action).push_back('\0');
    key.append(status);
    Shard& shard = threadShard();
    std::lock_guard lock(shard.mutex);
    auto it = shard.requests.find(key);
    if (it == shard.requests.end()) it = shard.requests.emplace(key, Series{}).first;
    Series& series = it->second;
    ++series.count;
    series.sum += seconds;
    // Buckets are cumulative: with bounds 0.1, 0.5 and 1, a request of 0.3 s raises the last two.
    // One slower than every bound shows only in count.
    for (std::size_t i = 0; i < bucketBounds.size(); ++i)
        if (seconds <= bucketBounds[i]) ++series.buckets[i];
}

void Metrics::recordHttpError(int code) {
    std::lock_guard lock(mutex_);
    ++httpErrors_[code];
}

void Metrics::recordWebAnswer(unsigned status) {
    std::size_t i = 0;
    // An unlisted status leaves i at webStatuses.size(), so webAnswers_ needs one slot more than
    // the list; render() labels it "other".
    while (i < webStatuses.size() && webStatuses[i] != status)
        ++i;
    webAnswers_[i].fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::render() const {
    std::string out;
    std::lock_guard lock(mutex_);
    SeriesMap merged;
    for (const auto& shard : shards_) {
        // Keeps a series' count, sum and buckets consistent with each other while they are copied;
        // its thread waits only while this one shard is read.
        std::lock_guard shardLock(shard->mutex);
        for (const auto& [key, series] : shard->requests) {
            Series& into = merged[key];
            into.count += series.count;
            into.sum += series.sum;
            for (std::size_t i = 0; i < into.buckets.size(); ++i)
                into.buckets[i] += series.buckets[i];
        }
    }
    std::vector<std::pair<std::pair<std::string, std::string>, Series>> requests;
    for (const auto& [key, series] : merged) {
        const std::size_t cut = key.find('\0');
        requests.push_back({{key.substr(0, cut), key.substr(cut + 1)}, series});
    }
    out += "# HELP straatwaarde_requests_total Requests to /api answered, by action and status.\n";
    out += "# TYPE straatwaarde_requests_total counter\n";
    for (const auto& [key, series] : requests)
        out += "straatwaarde_requests_total{action=\"" + label(key.first) + "\",status=\"" +
               label(key.second) + "\"} " + std::to_string(series.count) + "\n";
    out += "# HELP straatwaarde_request_duration_seconds Time from the whole request read to "
           "the answer ready, by action and status.\n";
    out += "# TYPE straatwaarde_request_duration_seconds histogram\n";
    for (const auto& [key, series] : requests) {
        const std::string labels =
            "action=\"" + label(key.first) + "\",status=\"" + label(key.second) + "\"";
        for (std::size_t i = 0; i < bucketBounds.size(); ++i)
            out += "straatwaarde_request_duration_seconds_bucket{" + labels + ",le=\"" +
                   number(bucketBounds[i]) + "\"} " + std::to_string(series.buckets[i]) + "\n";
        // The +Inf bucket is the count itself, which includes requests slower than the last bound.
        out += "straatwaarde_request_duration_seconds_bucket{" + labels + ",le=\"+Inf\"} " +
               std::to_string(series.count) + "\n";
        out += "straatwaarde_request_duration_seconds_sum{" + labels + "} " + number(series.sum) +
               "\n";
        out += "straatwaarde_request_duration_seconds_count{" + labels + "} " +
               std::to_string(series.count) + "\n";
    }
    out += "# HELP straatwaarde_http_errors_total Answers of the HTTP layer itself, by code.\n";
    out += "# TYPE straatwaarde_http_errors_total counter\n";
    for (const auto& [code, count] : httpErrors_)
        out += "straatwaarde_http_errors_total{code=\"" + std::to_string(code) + "\"} " +
               std::to_string(count) + "\n";
    // Only once the web client has been asked for: without --web the page stays as it was.
    std::string web;
    for (std::size_t i = 0; i < webAnswers_.size(); ++i) {
        const std::uint64_t count = webAnswers_[i].load(std::memory_order_relaxed);
        if (count == 0) continue;
        web += "straatwaarde_web_answers_total{status=\"" +
               (i < webStatuses.size() ? std::to_string(webStatuses[i]) : std::string("other")) +
               "\"} " + std::to_string(count) + "\n";
    }
    if (!web.empty()) {
        out += "# HELP straatwaarde_web_answers_total Answers to the web client's files, by "
               "status.\n";
        out += "# TYPE straatwaarde_web_answers_total counter\n";
        out += web;
    }
    out += "# HELP straatwaarde_open_connections Connections open now.\n";
    out += "# TYPE straatwaarde_open_connections gauge\n";
    out += "straatwaarde_open_connections " + std::to_string(openConnections_.load()) + "\n";
    out += "# HELP straatwaarde_refused_connections_total Connections closed at once because "
           "the cap was reached.\n";
    out += "# TYPE straatwaarde_refused_connections_total counter\n";
    out += "straatwaarde_refused_connections_total " + std::to_string(refusedConnections_.load()) +
           "\n";
    return out;
}

} // namespace sw::http
