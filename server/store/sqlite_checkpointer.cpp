// The SQLite store's checkpointer: a thread and a connection of their own that copy the log
// back into the database, woken by the writer's commits.

#include "store/sqlite_store.hpp"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>

namespace sw::store {

int SqliteStore::onCommit(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<SqliteStore*>(self);
    store->logPages_ = pages;
    // The checkpointer is woken once for each further checkpointPages of log, not after
    // every commit once the log is past them (the log starts again from 0 after a restart).
    // While the log is due to start again it is woken after every commit that leaves more
    // than restartLag pages to copy, and left idle otherwise, for the writer to restart.
    if (pages < store->checkpointAsked_) store->checkpointAsked_ = 0;
    const bool catchUp = pages >= restartPages && pages - store->logCopied_ > restartLag;
    if (pages >= store->checkpointAsked_ + checkpointPages || catchUp) {
        store->checkpointAsked_ = pages;
        {
            std::lock_guard lock(store->checkpointMutex_);
            store->checkpointDue_ = true;
        }
        store->checkpointWanted_.notify_one();
    }
    return SQLITE_OK;
}

void SqliteStore::checkpointLoop() {
    for (;;) {
        {
            std::unique_lock lock(checkpointMutex_);
            checkpointWanted_.wait(lock, [&] { return checkpointDue_ || checkpointStop_; });
            if (checkpointStop_) return;
            checkpointDue_ = false;
        }
        // PASSIVE copies what no reader still needs and never waits for a lock; what it
        // leaves is taken by the next round.
        int logPages = 0;
        int copied = 0;
        std::lock_guard running(checkpointRunning_);
        const int rc = sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                 &logPages, &copied);
        if (rc == SQLITE_OK && copied > logCopied_) {
            // SQLite syncs the database only when a checkpoint copied the whole log, which
            // under steady writes is seldom: the pages copied would otherwise wait for the
            // restart's sync, on the writer.
            if (::fdatasync(databaseFile_) != 0)
                report(std::string("cannot sync the database: ") + std::strerror(errno));
            logCopied_ = copied;
        } else if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            report(std::string("checkpoint failed: ") + sqlite3_errmsg(checkpointer_));
        {
            std::lock_guard lock(checkpointMutex_);
            ++checkpointRounds_;
        }
        checkpointEnded_.notify_all();
    }
}

} // namespace sw::store
