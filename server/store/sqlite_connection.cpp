#include "store/sqlite_connection.hpp"

#include "store/migrations.hpp"
#include "store/sqlite_statement.hpp"
#include "store/sqlite_store.hpp"

#include <chrono>
#include <mutex>
#include <thread>

namespace sw::store::sqlite {

namespace {

// SQLite's memory statistics take one process-wide mutex on every allocation, which the
// writer and the readers would all queue for; nothing here reads them. Only possible
// before SQLite starts (it says SQLITE_MISUSE after that, and the statistics stay on).
void configureSqlite() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// How long a connection waits for a lock another connection holds before its statement
// fails with SQLITE_BUSY.
constexpr auto busyWait = std::chrono::seconds(5);

// Waits for a lock in steps of a tenth of a millisecond. What holds one up here is short: a
// reader's transaction that the writer waits out when it starts the log again, or a commit.
// SQLite's own timeout sleeps 1, 2, 5, 10, 15, 20, 25 ms and on, so that a wait of a few
// microseconds cost the writer, and every request queued behind it, tens of milliseconds.
int waitInShortSteps(void*, int attempt) {
    thread_local std::chrono::steady_clock::time_point started;
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) started = now;
    if (now - started >= busyWait) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 1;
}

} // namespace

sqlite3* openConnection(const std::string& path, bool writer, std::int64_t cacheKiB) {
    configureSqlite();
    sqlite3* db = nullptr;
    const int flags = (writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                      SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError("cannot open " + path + ": " + message);
    }
    try {
        sqlite3_busy_handler(db, &waitInShortSteps, nullptr);
        sqlite3_extended_result_codes(db, 1);
        if (writer) {
            exec(db, "PRAGMA journal_mode=WAL");
            // In WAL mode NORMAL syncs the log at checkpoints, not at every commit: a commit
            // is in the log (the operating system's cache) when it returns, which survives the
            // process being killed at any point; a power cut or a crash of the machine may
            // lose the last commits, never the database.
            exec(db, "PRAGMA synchronous=NORMAL");
            exec(db, "PRAGMA foreign_keys=ON");
            // Each job's savepoint keeps a statement journal; in memory, not in a file.
            exec(db, "PRAGMA temp_store=MEMORY");
            // Keep the log file from staying large after a burst: when the log starts
            // again from its beginning, the file is cut back to this. It is the log's
            // bound, so that the file is not cut (which takes milliseconds) at every
            // restart of a log somewhat past restartPages.
            exec(db, "PRAGMA journal_size_limit=" + std::to_string(SqliteStore::logBoundBytes));
        } else {
            exec(db, "PRAGMA query_only=1");
        }
        // The writer's cache holds a large batch's pages without spilling them into the log
        // before the commit, and both hold the playing accounts' rows: a page not there is
        // read from the file again, each time.
        if (cacheKiB > 0) exec(db, "PRAGMA cache_size=-" + std::to_string(cacheKiB));
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

void migrate(sqlite3* db) {
    exec(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    exec(db, "BEGIN IMMEDIATE");
    try {
        std::int64_t version = 0;
        {
            Statement s(db, "SELECT coalesce(max(version), 0) FROM schema_version");
            if (s.start().step()) version = s.integer(0);
        }
        const auto& steps = sqliteMigrations();
        for (std::size_t i = static_cast<std::size_t>(version); i < steps.size(); ++i) {
            exec(db, steps[i]);
            Statement s(db, "INSERT INTO schema_version (version) VALUES (?)");
            s.start().bind(static_cast<std::int64_t>(i + 1)).run();
        }
        exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace sw::store::sqlite
