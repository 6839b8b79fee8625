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

    // A place in the queue held for a task submitted later: a login takes one before it
    // books an attempt, so that an attempt is booked only when its hash will be checked.
    // Letting it go unused gives the place back.
    class Reservation {
      public:
        Reservation() = default;
        explicit Reservation(HashPool* pool) : pool_(pool) {}
        Reservation(Reservation&& other) noexcept : pool_(other.pool_) { other.pool_ = nullptr; }
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation() { release(); }
        explicit operator bool() const { return pool_ != nullptr; }

      private:
        friend class HashPool;
        void release();
        HashPool* pool_ = nullptr;
    };

    // False when the queue is full or the pool has stopped; the task is then not run.
    bool submit(std::function<void()> task);
    // An empty reservation when the queue is full or the pool has stopped.
    Reservation reserve();
    // Runs the task in the reserved place; false (the task not run) only once the pool has
    // stopped.
    bool submit(Reservation reservation, std::function<void()> task);
    // Tasks waiting and places reserved, not those running.
    std::size_t queued();
    // Runs what is queued, then joins the threads.
    void stop();

  private:
    void loop();

    std::size_t maxQueued_;
    std::size_t reserved_ = 0;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace sw::protocol
