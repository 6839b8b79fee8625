#pragma once
// A small bounded pool for Argon2id work, so that hashing (about 18 ms and 9 MiB each)
// never runs on an I/O or store thread and a flood of logins cannot queue without end.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sw::protocol {

class HashPool {
  public:
    HashPool(int threads, std::size_t maxQueued);
    ~HashPool();
    HashPool(const HashPool&) = delete;
    HashPool& operator=(const HashPool&) = delete;

    // False when the queue is full or the pool has stopped; the task is then not run.
    bool submit(std::function<void()> task);
    // Runs what is queued, then joins the threads.
    void stop();

  private:
    void loop();

    std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace sw::protocol
