// The SQLite store's writer: one connection on its own thread that commits batches of jobs,
// and starts the log again from its beginning.

#include "store/sqlite_store.hpp"
#include "store/sqlite_transaction.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace sw::store {

using sqlite::SqliteTransaction;
using sqlite::Statement;

void SqliteStore::writerLoop(sqlite3* db) {
    SqliteTransaction tx(db);
    // The transaction's own statements, prepared once rather than parsed for every job.
    Statement begin(db, "BEGIN IMMEDIATE");
    Statement commit(db, "COMMIT");
    Statement savepoint(db, "SAVEPOINT job");
    Statement release(db, "RELEASE job");
    Statement rollbackTo(db, "ROLLBACK TO job");
    for (;;) {
        std::vector<Job> batch = writes_.take(maxBatch_);
        if (batch.empty()) return;
        const auto batchBegun = std::chrono::steady_clock::now();
        std::vector<bool> ran(batch.size(), false);
        bool committed = false;
        // A batch that failed for room (a full disk, or a file-size limit below the length
        // at which the log is started again) runs once more after the log was started again
        // from its beginning, which writes within the room the log already has.
        for (int attempt = 0; attempt < 2 && !committed; ++attempt) {
            std::fill(ran.begin(), ran.end(), false);
            int failure = SQLITE_OK;
            try {
                begin.start().run();
                for (std::size_t i = 0; i < batch.size(); ++i) {
                    savepoint.start().run();
                    try {
                        batch[i].run(tx);
                        tx.resetAll();
                        release.start().run();
                        ran[i] = true;
                    } catch (const std::exception& e) {
                        report(std::string("write job rolled back: ") + e.what());
                        tx.resetAll();
                        rollbackTo.start().run();
                        release.start().run();
                    }
                }
                commit.start().run();
                committed = true;
                // Before any answer goes out: the readers' kept transactions are now too old.
                commits_.fetch_add(1, std::memory_order_release);
            } catch (const std::exception& e) {
                failure = sqlite3_extended_errcode(db);
                tx.resetAll();
                for (Statement* s : {&begin, &commit, &savepoint, &release, &rollbackTo})
                    s->reset();
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                const bool noRoom = failure == SQLITE_FULL || failure == SQLITE_IOERR_WRITE;
                if (attempt == 0 && noRoom && restartLog(db, true)) {
                    report(std::string("write batch found no room (") + e.what() +
                           "); the log was started again and the batch runs once more");
                    continue;
                }
                report(std::string("write batch rolled back: ") + e.what());
                break;
            }
        }
        for (Statement* s : {&begin, &commit, &savepoint, &release, &rollbackTo})
            s->reset();
        for (std::size_t i = 0; i < batch.size(); ++i)
            finish(batch[i], committed && ran[i]);
        countCache(db);
        restartLog(db, false,
                   std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - batchBegun));
    }
}

// Copies the rest of the log into the database and waits (the busy handler) until no
// reader still reads from the log, so that the next commit writes it from the start. The
// readers' transactions are short, and the ones that begin meanwhile read the database.
// What the restart copies it must sync at once, with the writer held up, at some 10-20 us a
// scattered page: so the checkpointer does the copying, and once the log is due the writer
// holds back between batches (paceWriter) until the checkpointer is close behind it. The
// writer waits for a checkpoint under way only when the log has grown past
// restartForcedPages.
bool SqliteStore::restartLog(sqlite3* db, bool now, std::chrono::microseconds batchTime) {
    const int pages = logPages_;
    if (pages < restartPages && !now) return false;
    std::unique_lock running(checkpointRunning_, std::defer_lock);
    if (pages < restartForcedPages && !now) {
        if (pages - logCopied_ > restartLag) paceWriter(std::max(paceStep, batchTime));
        if (pages - logCopied_ > restartLag || !running.try_lock()) return false;
    }
    const auto started = std::chrono::steady_clock::now();
    if (!running.owns_lock()) running.lock();
    int logged = 0;
    int copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, &logged, &copied);
    // The time counted includes the wait for a checkpoint under way: the writer's whole stall.
    const auto micros =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - started)
                                       .count());
    restarts_.fetch_add(1, std::memory_order_relaxed);
    restartMicros_.fetch_add(micros, std::memory_order_relaxed);
    // Only the writer writes it.
    if (micros > longestRestartMicros_.load(std::memory_order_relaxed))
        longestRestartMicros_.store(micros, std::memory_order_relaxed);
    if (rc == SQLITE_OK) {
        logPages_ = 0;
        logCopied_ = 0;
        return true;
    }
    if (rc != SQLITE_BUSY) report(std::string("log restart failed: ") + sqlite3_errmsg(db));
    return false;
}

// Holds the writer back for up to `most` (the last batch's time, at least paceStep: the
// writer keeps at least half its pace), or until the checkpointer ends the round under way.
// The writer can fill the log faster than the checkpointer copies and syncs it into a large
// database whose rows lie scattered; without these short waits it would stop for a whole
// round (tens of milliseconds) at restartForcedPages. Meanwhile the jobs queue up, and the
// next batch, larger, writes fewer pages per job.
void SqliteStore::paceWriter(std::chrono::microseconds most) {
    const auto started = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(checkpointMutex_);
        const std::uint64_t round = checkpointRounds_;
        checkpointEnded_.wait_for(lock, most,
                                  [&] { return checkpointRounds_ != round || checkpointStop_; });
    }
    pacedMicros_.fetch_add(
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - started)
                                       .count()),
        std::memory_order_relaxed);
}

} // namespace sw::store
