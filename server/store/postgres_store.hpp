#pragma once
// The PostgreSQL store: a small pool of connections, each on a thread of its own taking
// jobs from one queue. Every job is one transaction; the game row is read with
// SELECT … FOR UPDATE, so two actions of one account wait for each other.

#include "store/job_queue.hpp"
#include "store/store.hpp"

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sw::store {

class PostgresStore final : public Store {
  public:
    // `url` is a libpq connection URI ("postgresql://…"); "?options=-csearch_path%3DX"
    // puts the tables in schema X. Connects, runs the migrations and starts the threads.
    // Throws StoreError.
    // Sixteen connections keep a PostgreSQL server on a few cores busy without crowding it.
    explicit PostgresStore(std::string url, int connections = 16, ErrorLog errorLog = {});
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    void read(Job job) override;
    void write(Job job) override;
    void stop() override;
    std::string describe() const override;

  private:
    struct Work {
        Job job;
        bool write = true;
    };
    void loop(void* connection);
    void report(const std::string& message) const noexcept;

    std::string url_;
    std::string description_;
    ErrorLog errorLog_;
    WorkQueue<Work> queue_;
    std::vector<void*> connections_; // PGconn*, kept opaque to spare users libpq's header
    std::vector<std::thread> threads_;
    bool stopped_ = false;
};

} // namespace sw::store
