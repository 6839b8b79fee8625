/*
 * Opens, feeds and closes the store. The constructor migrates the database before it starts a
 * thread, then starts the checkpointer's thread for a file database and the writer's thread last.
 * write() and writePlan() leave the database work to a queued job. stop() takes the parts down in
 * an order that matters: queue, writer, checkpointer, readers, and the writer's connection at the
 * end. The counters are atomics, so they can be read while the threads run.
 */
#include "store/sqlite_store.hpp"

#include "store/sqlite_connection.hpp"
#include "store/sqlite_packed.hpp"
#include "store/sqlite_reader.hpp"
#include "store/sqlite_statement.hpp"
#include "store/sqlite_transaction.hpp"

#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace sw::store {

using sqlite::exec;
using sqlite::migrate;
using sqlite::openConnection;

std::int64_t SqliteStore::defaultCacheMiB() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 128;
    const std::int64_t memoryMiB = static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
    // 32 GiB is 32768 MiB and gives 4096; 512 MiB gives 64, raised to 128; 256 GiB gives 32768,
    // cut to 16384.
    return std::clamp<std::int64_t>(memoryMiB / 8, 128, 16 * 1024);
}

SqliteStore::SqliteStore(std::string path, int readers, std::size_t maxBatch, ErrorLog errorLog,
                         std::int64_t cacheMiB)
    : path_(std::move(path)), maxBatch_(maxBatch < 1 ? 1 : maxBatch),
      errorLog_(std::move(errorLog)) {
    if (cacheMiB <= 0) cacheMiB = defaultCacheMiB();
    // A size asked for is bounded too: 5 becomes 16.
    cacheMiB = std::clamp(cacheMiB, minCacheMiB, maxCacheMiB);
    writerCacheKiB_ = cacheMiB * 1024;
    static std::atomic<std::uint64_t> stores{0};
    // Ids start at 1 and are not reused, so a thread's cached reader from a destroyed store cannot
    // match a new store, even one at the same address.
    id_ = ++stores;
    // A second connection to ":memory:" would open another, empty database, so there are no
    // readers and no checkpointer.
    const bool inMemory = path_ == ":memory:";
    sqlite3* writer = openConnection(path_, true, writerCacheKiB_);
    try {
        migrate(writer);
    } catch (...) {
        // The writer is not in connections_ yet, so the cleanup further down would not cover it.
        sqlite3_close(writer);
        throw;
    }
    connections_.push_back(writer);
    readersOn_ = !inMemory && readers > 0;
    if (!inMemory) {
        // Checkpoints run on a connection and a thread of their own, so that copying the
        // log back into the database never holds up a commit.
        try {
            checkpointer_ = openConnection(path_, true);
            exec(writer, "PRAGMA wal_autocheckpoint=0");
            const char* file = sqlite3_db_filename(checkpointer_, "main");
            databaseFile_ = ::open(file ? file : path_.c_str(), O_RDONLY | O_CLOEXEC);
            if (databaseFile_ < 0) throw StoreError("cannot open " + path_ + " to sync it");
        } catch (...) {
            // The destructor does not run when a constructor throws. The checkpointer may still be
            // null here, which sqlite3_close accepts.
            for (auto* db : connections_)
                sqlite3_close(db);
            sqlite3_close(checkpointer_);
            if (databaseFile_ >= 0) ::close(databaseFile_);
            throw;
        }
        sqlite3_wal_hook(writer, &SqliteStore::onCommit, this);
        checkpointThread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "sw-sqlite-ckpt");
            checkpointLoop();
        });
    }
    threads_.emplace_back([this, writer] {
        pthread_setname_np(pthread_self(), "sw-sqlite-write");
        writerLoop(writer);
    });
}

SqliteStore::~SqliteStore() {
    stop();
}

void SqliteStore::write(Job job) {
    if (!writes_.push(job)) finish(job, false);
}

void SqliteStore::writePlan(GameWrite plan, std::function<void(Transaction&)> otherwise,
                            std::function<void(bool committed)> done) {
    // Packing a row's answers takes the writer as long as writing it; the writer is one.
    auto kept = std::make_shared<const GameWrite>(std::move(plan));
    // Shared, so that copying the job's function copies pointers and not the answers.
    auto packed = std::make_shared<std::string>();
    const bool isPacked = sqlite::packAnswers(kept->answers, *packed);
    write({[kept, packed, isPacked, otherwise = std::move(otherwise)](Transaction& tx) {
               auto& sql = static_cast<sqlite::SqliteTransaction&>(tx);
               // Forgotten however the write ends: the strings go with this job.
               struct Forget {
                   sqlite::SqliteTransaction& tx;
                   ~Forget() { tx.usePacked(nullptr, nullptr); }
               } forget{sql};
               // Answers of 200 bytes, say, are under packFrom (256): isPacked is false and null
               // goes in.
               sql.usePacked(isPacked ? &kept->answers : nullptr, packed.get());
               // On false the fallback runs in the same transaction, with the packed form cleared
               // first.
               if (sql.saveGameRowAt(*kept)) return;
               sql.usePacked(nullptr, nullptr);
               otherwise(tx);
           },
           std::move(done)});
}

void SqliteStore::stop() {
    // The destructor calls stop() again after an explicit one.
    if (stopped_) return;
    stopped_ = true;
    writes_.close();
    for (auto& t : threads_)
        t.join();
    threads_.clear();
    {
        std::lock_guard lock(checkpointMutex_);
        // Set under the mutex, or the checkpointer could test the flag, miss the notify and then
        // sleep for good.
        checkpointStop_ = true;
    }
    checkpointWanted_.notify_all();
    if (checkpointThread_.joinable()) checkpointThread_.join();
    // The last connection to close checkpoints what is left and removes the log, but only
    // one that may write can do that: the readers go first, the writer last.
    {
        std::lock_guard lock(readersMutex_);
        readers_.clear();
    }
    sqlite3_close(checkpointer_);
    checkpointer_ = nullptr;
    if (databaseFile_ >= 0) ::close(databaseFile_);
    databaseFile_ = -1;
    if (!connections_.empty()) {
        sqlite3* writer = connections_.front();
        // TRUNCATE copies the whole log and cuts its file to nothing, which needs the readers
        // gone.
        const int rc = sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                                 nullptr, nullptr);
        if (rc != SQLITE_OK && path_ != ":memory:")
            report(std::string("last checkpoint failed: ") + sqlite3_errmsg(writer));
        // sqlite3_close refuses with SQLITE_BUSY while a statement is not finalized.
        if (sqlite3_close(writer) != SQLITE_OK) report("the database did not close cleanly");
    }
    connections_.clear();
}

std::string SqliteStore::describe() const {
    return "sqlite:" + path_;
}

void SqliteStore::countCache(sqlite3* db) {
    int hits = 0, misses = 0, high = 0;
    // The final 1 resets SQLite's counter: 100 hits and then 40 more add up to 140, not 240.
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &hits, &high, 1);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
    cacheHits_.fetch_add(static_cast<std::uint64_t>(hits), std::memory_order_relaxed);
    cacheMisses_.fetch_add(static_cast<std::uint64_t>(misses), std::memory_order_relaxed);
}

SqliteStore::CacheCounts SqliteStore::cacheCounts() const {
    return {cacheHits_.load(std::memory_order_relaxed),
            cacheMisses_.load(std::memory_order_relaxed)};
}

SqliteStore::LogRestarts SqliteStore::logRestarts() const {
    // Each value is loaded by itself, so a restart ending meanwhile may show in some fields only.
    return {restarts_.load(std::memory_order_relaxed),
            restartMicros_.load(std::memory_order_relaxed),
            longestRestartMicros_.load(std::memory_order_relaxed),
            pacedMicros_.load(std::memory_order_relaxed)};
}

// Called from catch blocks, the checkpointer's thread and the destructor's path, where an
// exception from the error log could end the process.
void SqliteStore::report(const std::string& message) const noexcept {
    try {
        if (errorLog_) errorLog_(message);
    } catch (...) {
    }
}

} // namespace sw::store
