#pragma once
// A queue of work shared by a store's threads. take() hands out up to `max` items at
// once, which lets the SQLite writer commit a batch of jobs together.

#include "store/store.hpp"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace sw::store {

template <class Item> class WorkQueue {
  public:
    // False once the queue is closed; the job is then left with the caller.
    bool push(Item& job) {
        {
            std::lock_guard lock(mutex_);
            if (closed_) return false;
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
        return true;
    }

    // Blocks until jobs are there or the queue is closed and empty (then returns none).
    std::vector<Item> take(std::size_t max) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return closed_ || !jobs_.empty(); });
        std::vector<Item> batch;
        while (!jobs_.empty() && batch.size() < max) {
            batch.push_back(std::move(jobs_.front()));
            jobs_.pop_front();
        }
        return batch;
    }

    // Blocks as take() does and hands out the first job; when `together` holds for it, also
    // the jobs it holds for among the next `look` queued, up to `max` in all, so that like
    // jobs can share a transaction. It leaves a job for each thread waiting to take one:
    // sharing only pays where the jobs would otherwise wait.
    template <class Together>
    std::vector<Item> take(std::size_t max, std::size_t look, Together together) {
        std::unique_lock lock(mutex_);
        ++waiting_;
        ready_.wait(lock, [&] { return closed_ || !jobs_.empty(); });
        --waiting_;
        std::vector<Item> batch;
        if (jobs_.empty()) return batch;
        batch.push_back(std::move(jobs_.front()));
        jobs_.pop_front();
        if (!together(batch.front())) return batch;
        for (auto it = jobs_.begin();
             it != jobs_.end() && look > 0 && batch.size() < max && jobs_.size() > waiting_;
             --look) {
            if (!together(*it)) {
                ++it;
                continue;
            }
            batch.push_back(std::move(*it));
            it = jobs_.erase(it);
        }
        return batch;
    }

    // Jobs already queued are still handed out; new ones are refused.
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Item> jobs_;
    std::size_t waiting_ = 0; // threads in the sharing take(), waiting for a job
    bool closed_ = false;
};

using JobQueue = WorkQueue<Job>;

// Calls a job's completion, which must never take a store thread down.
inline void finish(Job& job, bool committed) noexcept {
    try {
        if (job.done) job.done(committed);
    } catch (...) {
    }
}

} // namespace sw::store
