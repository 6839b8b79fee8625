#pragma once
// Request counts and latencies per action and status, shown in Prometheus' text format.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace sw::http {

class Metrics {
  public:
    // Upper bounds of the latency buckets, in seconds (the last bucket is +Inf).
    static constexpr std::array<double, 12> bucketBounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                         0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

    void recordRequest(std::string_view action, std::string_view status, double seconds);
    // Answers the HTTP layer gives itself (404, 405, 413, …).
    void recordHttpError(int code);
    // Answers to the web client's paths (--web), by status alone: one series for all its
    // files, never one per path.
    void recordWebAnswer(unsigned status);
    void connectionOpened() { ++openConnections_; }
    void connectionClosed() { --openConnections_; }
    void connectionRefused() { ++refusedConnections_; }

    Metrics();
    std::string render() const;

  private:
    struct Series {
        std::uint64_t count = 0;
        double sum = 0.0;
        std::array<std::uint64_t, bucketBounds.size()> buckets{};
    };
    // Series keyed by action and status, joined by a NUL (neither has one).
    using SeriesMap = std::map<std::string, Series, std::less<>>;
    // Each thread counts its requests in a shard of its own, so that the I/O threads never
    // wait for each other; the shard's lock is only ever contended by render().
    struct Shard {
        std::thread::id owner;
        std::mutex mutex;
        SeriesMap requests;
    };
    Shard& threadShard();

    std::uint64_t id_ = 0; // tells this instance's shards from another's in the threads' caches
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Shard>> shards_;
    std::map<int, std::uint64_t> httpErrors_;
    std::atomic<std::int64_t> openConnections_{0};
    std::atomic<std::uint64_t> refusedConnections_{0};
    static constexpr std::array<unsigned, 4> webStatuses{200, 304, 404, 405};
    std::array<std::atomic<std::uint64_t>, webStatuses.size() + 1> webAnswers_{}; // + others
};

} // namespace sw::http
