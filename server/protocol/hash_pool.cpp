/*
 * Runs tasks on a fixed set of threads that take them from one queue in order of arrival. Waiting
 * tasks and reserved places count together against the limit, under one mutex, so a reserved place
 * is later filled without a new capacity check. Stopping refuses new tasks but lets the threads
 * empty the queue before they are joined.
 */
#include "protocol/hash_pool.hpp"

#include <pthread.h>

namespace sw::protocol {

HashPool::HashPool(int threads, std::size_t maxQueued) : maxQueued_(maxQueued) {
    for (int i = 0; i < (threads < 1 ? 1 : threads); ++i)
        threads_.emplace_back([this] {
            pthread_setname_np(pthread_self(), "sw-hash");
            loop();
        });
}

HashPool::~HashPool() {
    stop();
}

bool HashPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || tasks_.size() + reserved_ >= maxQueued_) return false;
        tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
    return true;
}

HashPool::Reservation HashPool::reserve() {
    std::lock_guard lock(mutex_);
    if (stopping_ || tasks_.size() + reserved_ >= maxQueued_) return Reservation{};
    ++reserved_;
    return Reservation{this};
}

bool HashPool::submit(Reservation reservation, std::function<void()> task) {
    if (reservation.pool_ != this) return submit(std::move(task));
    // Cleared first, or the destructor of `reservation` would lower reserved_ a second time.
    reservation.pool_ = nullptr;
    {
        std::lock_guard lock(mutex_);
        --reserved_;
        if (stopping_) return false;
        tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
    return true;
}

HashPool::Reservation& HashPool::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        release();
        pool_ = other.pool_;
        other.pool_ = nullptr;
    }
    return *this;
}

// Takes the pool's mutex, so it must not run while that is held, and the pool must outlive its
// reservations.
void HashPool::Reservation::release() {
    if (!pool_) return;
    std::lock_guard lock(pool_->mutex_);
    --pool_->reserved_;
    pool_ = nullptr;
}

std::size_t HashPool::queued() {
    std::lock_guard lock(mutex_);
    return tasks_.size() + reserved_;
}

void HashPool::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_)
        t.join();
    threads_.clear();
}

void HashPool::loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            // An empty queue here means stopping; tasks queued before stop() still run first.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs without the lock; an exception leaving the thread would end the process.
        try {
            task();
        } catch (...) {
        }
    }
}

} // namespace sw::protocol
