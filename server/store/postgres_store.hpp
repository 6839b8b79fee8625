#pragma once
// The PostgreSQL store: a small pool of connections, each on a thread of its own taking
// jobs from one queue. Every job is one transaction; the game row is read with
// SELECT … FOR UPDATE, so two actions of one account wait for each other.

#include "store/job_queue.hpp"
#include "store/store.hpp"

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sw::store {

// How long the store waits for PostgreSQL. A server that is down refuses at once; one that
// is frozen (a stopped process, a network that drops packets) answers nothing, and only
// these limits end the wait: the job fails, the connection is dropped and made again.
struct PostgresTimeouts {
    // libpq's connect_timeout (it takes at least 2 seconds), unless the URL sets one.
    int connectSeconds = 5;
    // The server's own limit on one statement (statement_timeout), waits for locks included.
    std::chrono::milliseconds statement{5000};
    // How long the client waits for the answer to one statement before it takes the
    // connection for lost: past the server's own limit, so that a slow statement is
    // cancelled by the server and the connection is kept.
    std::chrono::milliseconds answer{7000};
};

class PostgresStore final : public Store {
  public:
    // Each connection has at most one transaction under way, and a commit waits for its
    // flush of PostgreSQL's log. Plans queued while every connection is busy share a
    // transaction, so fewer connections share more: 16 wrote half as many again as 32 at
    // 64 clients, and as many at 1000, for less of PostgreSQL's time a write; 8 left it
    // idle at 1000.
    static constexpr int defaultConnections = 16;

    // `url` is a libpq connection URI ("postgresql://…"); "?options=-csearch_path%3DX"
    // puts the tables in schema X. Connects, runs the migrations and starts the threads.
    // Throws StoreError.
    explicit PostgresStore(std::string url, int connections = defaultConnections,
                           ErrorLog errorLog = {}, PostgresTimeouts timeouts = {});
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    void read(Job job) override;
    void write(Job job) override;
    // Plans that queue together share one transaction (and its commit) on one connection.
    void writePlan(GameWrite plan, std::function<void(Transaction&)> otherwise,
                   std::function<void(bool committed)> done) override;
    void stop() override;
    std::string describe() const override;

  private:
    struct Work {
        Job job;
        bool write = true;
        std::shared_ptr<const GameWrite> plan; // a plan's write, which may share a transaction
        std::function<void(Transaction&)> otherwise;
    };
    // At most this many plans share a transaction, found among the next planLook jobs queued.
    static constexpr std::size_t maxPlans = 16;
    static constexpr std::size_t planLook = 64;
    void loop(void* connection);
    void report(const std::string& message) const noexcept;

    std::string url_;
    PostgresTimeouts timeouts_;
    std::string description_;
    ErrorLog errorLog_;
    WorkQueue<Work> queue_;
    std::vector<void*> connections_; // PGconn*, kept opaque to spare users libpq's header
    std::vector<std::thread> threads_;
    bool stopped_ = false;
};

} // namespace sw::store
