#pragma once
// The SQLite store: one writer connection on its own thread, fed by a queue, commits a
// batch of jobs in one transaction (each job in a savepoint of its own, so a failing job
// is rolled back alone); reads run at once on the thread that asks for them (the HTTP
// layer's I/O threads), each thread with a read-only connection of its own, so a "status"
// never waits in a queue or changes threads; checkpoints run on a connection of their own. WAL mode
// with synchronous=NORMAL: a job reported committed is in the log and survives the process being
// killed; a power cut may lose the last commits.

#include "store/job_queue.hpp"
#include "store/store.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace sw::store {

class SqliteStore final : public Store {
  public:
    // `path` ":memory:" keeps a private database in memory: reads then run on the writer.
    // `readers`: the threads expected to read at once, each with a connection of its own;
    // 0 sends the reads through the writer as well.
    // `cacheMiB`: the writer's page cache; 0 for defaultCacheMiB(). The readers' caches stay
    // small (readerCacheMiB): SQLite empties a reader's cache whenever it begins a read after
    // another connection's commit, so under writes a large one is only more to empty.
    // Opens the file, runs the migrations and starts the threads. Throws StoreError.
    explicit SqliteStore(std::string path, int readers = 4, std::size_t maxBatch = 512,
                         ErrorLog errorLog = {}, std::int64_t cacheMiB = 0);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void read(Job job) override;
    void write(Job job) override;
    // Packs the plan's kept answers on the asking thread before it queues the write.
    void writePlan(GameWrite plan, std::function<void(Transaction&)> otherwise,
                   std::function<void(bool committed)> done) override;
    void idle() override;
    void stop() override;
    std::string describe() const override;

    // The writer's page cache by default: an eighth of the machine's memory, from 128 MiB
    // (when the memory is not known or small) to 16 GiB. The cache fills only as pages are
    // read: what it should hold is the playing accounts' rows, a few KiB each, which the
    // writer reads for every action it commits.
    static std::int64_t defaultCacheMiB();
    static constexpr std::int64_t readerCacheMiB = 32;
    static constexpr std::int64_t minCacheMiB = 16;
    static constexpr std::int64_t maxCacheMiB = 1024 * 1024;

    // Page reads of all the store's connections since it opened: found in a connection's
    // own page cache, or read from the file (the operating system's cache or the disk).
    struct CacheCounts {
        std::uint64_t hits = 0;
        std::uint64_t misses = 0;
    };
    CacheCounts cacheCounts() const;

    // The log's restarts by the writer since the store opened, and the time the writer
    // spent in them (copying the last pages, the syncs, waiting for the readers).
    struct LogRestarts {
        std::uint64_t count = 0;
        std::uint64_t micros = 0;
        std::uint64_t longestMicros = 0;
        // The writer's short waits for the checkpointer while the log was due (paceWriter).
        std::uint64_t pacedMicros = 0;
    };
    LogRestarts logRestarts() const;

    // The log file's bound: where the log is started again in any case (128 MiB of 4 KiB
    // pages).
    static constexpr long long logBoundBytes = 8 * 4096 * 4096LL;

  private:
    void writerLoop(sqlite3* db);
    struct Reader;
    // The calling thread's reader, opened on its first read.
    Reader& threadReader();
    // The calling thread's reader if it has one.
    Reader* existingThreadReader();
    void endRead(Reader& reader);
    // Rolls back a read transaction that failed, and reports why.
    void abandonRead(Reader& reader, const std::exception& why);
    // The last store a thread read from, and its reader there: the readers' map is only
    // searched when the thread reads from another store, or for the first time.
    static thread_local std::uint64_t cachedStore_;
    static thread_local Reader* cachedReader_;
    void checkpointLoop();
    static int onCommit(void* self, sqlite3* db, const char* name, int pages);
    // Log pages after a commit that call for a checkpoint (SQLite's own default).
    static constexpr int checkpointPages = 1000;
    // Log pages past which the log is started again from its beginning (48 MiB of 4 KiB
    // pages). A passive checkpoint cannot do that while readers keep coming, and the log
    // would grow without end under steady writes. Once the log is this long, the
    // checkpointer copies after every commit that leaves more than restartLag pages to
    // copy, the writer holds back a little after each batch while more are left
    // (paceWriter), and starts the log again when no more are left and no checkpoint is
    // under way: what it then copies and syncs itself is a batch's worth or so, not the
    // whole log's. That still holds the writer up for two syncs (some 2-5 ms), whatever
    // the log's length, so the log runs long before it: at 4096 pages a writer under full
    // load spent 4 % of its time there, with stalls up to 30-40 ms. The checkpointer keeps
    // up behind the end of the log, so readers look up only its last pages, however long
    // it is.
    static constexpr int restartPages = 12288;
    static constexpr int restartLag = 512;
    // Log pages past which the writer starts the log again whatever is left to copy, and
    // waits for a checkpoint under way: the bound on the log when the disk cannot keep up.
    // Twice restartPages and more, so that the paced writer leaves the checkpointer the
    // room to catch up: with 4096 pages between the two, a store of a million accounts
    // under full load reached it at nearly every restart and stalled 20-90 ms there.
    static constexpr int restartForcedPages = static_cast<int>(logBoundBytes / 4096);
    // Starts the log again when it is due; false when it was not done this time.
    // `now`: whatever the log's length (after a write that failed for room).
    // `batchTime`: how long the batch just committed took.
    bool restartLog(sqlite3* db, bool now = false,
                    std::chrono::microseconds batchTime = std::chrono::microseconds(0));
    void paceWriter(std::chrono::microseconds most);
    // The least the writer may hold back at once while the log is due and the checkpointer
    // lags (longer after a longer batch): short against a request's time in the queue.
    static constexpr std::chrono::microseconds paceStep{1000};
    void report(const std::string& message) const noexcept;
    // Adds the connection's page cache counts since the last call to the store's (on the
    // connection's own thread).
    void countCache(sqlite3* db);

    std::string path_;
    // The writer's page cache in KiB.
    std::int64_t writerCacheKiB_ = 0;
    std::size_t maxBatch_;
    ErrorLog errorLog_;
    JobQueue writes_;
    bool readersOn_ = false;
    // Tells this store's readers apart from another's in the threads' caches.
    std::uint64_t id_ = 0;
    std::mutex readersMutex_;
    std::unordered_map<std::thread::id, std::unique_ptr<Reader>> readers_;
    std::vector<sqlite3*> connections_;
    std::vector<std::thread> threads_;
    sqlite3* checkpointer_ = nullptr;
    // The database file, for the checkpointer to sync what it copied.
    int databaseFile_ = -1;
    std::thread checkpointThread_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    bool checkpointDue_ = false;
    // Checkpoint rounds ended, told by checkpointEnded_ (both under checkpointMutex_).
    std::uint64_t checkpointRounds_ = 0;
    std::condition_variable checkpointEnded_;
    // Write transactions committed: a reader's transaction begun before the last of them
    // may no longer be kept for the next read.
    std::atomic<std::uint64_t> commits_{0};
    std::atomic<int> logPages_{0};
    // The log's size at the last wake of the checkpointer (writer thread only).
    int checkpointAsked_ = 0;
    std::mutex checkpointRunning_;
    // Log pages copied into the database by the last checkpoint, counted in the log as it
    // is now (0 after a restart); both change under checkpointRunning_.
    std::atomic<int> logCopied_{0};
    bool checkpointStop_ = false;
    std::atomic<std::uint64_t> cacheHits_{0};
    std::atomic<std::uint64_t> cacheMisses_{0};
    std::atomic<std::uint64_t> restarts_{0};
    std::atomic<std::uint64_t> restartMicros_{0};
    std::atomic<std::uint64_t> longestRestartMicros_{0};
    std::atomic<std::uint64_t> pacedMicros_{0};
    bool stopped_ = false;
};

} // namespace sw::store
