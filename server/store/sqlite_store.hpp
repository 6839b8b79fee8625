#pragma once
// The SQLite store: one writer connection on its own thread, fed by a queue, commits a
// batch of jobs in one transaction (each job in a savepoint of its own, so a failing job
// is rolled back alone); reads run on reader connections of their own, checkpoints on a
// connection of their own. WAL mode with synchronous=FULL: a job reported committed is
// on disk.

#include "store/job_queue.hpp"
#include "store/store.hpp"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace sw::store {

class SqliteStore final : public Store {
  public:
    // `path` ":memory:" keeps a private database in memory: reads then run on the writer.
    // Opens the file, runs the migrations and starts the threads. Throws StoreError.
    explicit SqliteStore(std::string path, int readers = 4, std::size_t maxBatch = 512,
                         ErrorLog errorLog = {});
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void read(Job job) override;
    void write(Job job) override;
    void stop() override;
    std::string describe() const override;

  private:
    void writerLoop(sqlite3* db);
    void readerLoop(sqlite3* db);
    void checkpointLoop();
    static int onCommit(void* self, sqlite3* db, const char* name, int pages);
    // Log pages after a commit that call for a checkpoint (SQLite's own default).
    static constexpr int checkpointPages = 1000;
    // Log pages past which the writer, between batches, waits for the readers to leave the
    // log and starts it again from its beginning (16 MiB of 4 KiB pages). A passive
    // checkpoint cannot do that while readers keep coming, and the log would grow without
    // end under steady writes.
    static constexpr int restartPages = 4096;
    void restartLog(sqlite3* db);
    void report(const std::string& message) const noexcept;

    std::string path_;
    std::size_t maxBatch_;
    ErrorLog errorLog_;
    JobQueue writes_;
    JobQueue reads_;
    bool readersOn_ = false;
    std::vector<sqlite3*> connections_;
    std::vector<std::thread> threads_;
    sqlite3* checkpointer_ = nullptr;
    std::thread checkpointThread_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    bool checkpointDue_ = false;
    std::atomic<int> logPages_{0};
    std::mutex checkpointRunning_;
    bool checkpointStop_ = false;
    bool stopped_ = false;
};

} // namespace sw::store
