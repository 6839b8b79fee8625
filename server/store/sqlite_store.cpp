#include "store/sqlite_store.hpp"

#include "store/migrations.hpp"
#include "store/score_sql.hpp"
#include "store/stored_answers.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace sw::store {

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// A prepared statement, reset and cleared on every use.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
            SQLITE_OK)
            fail(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // A statement left on a row would keep its connection's snapshot (and the WAL) pinned.
    void reset() { sqlite3_reset(stmt_); }

    Statement& start() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        next_ = 1;
        return *this;
    }
    Statement& bind(std::string_view text) {
        check(sqlite3_bind_text(stmt_, next_++, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(std::int64_t value) {
        check(sqlite3_bind_int64(stmt_, next_++, value));
        return *this;
    }
    Statement& bindNull() {
        check(sqlite3_bind_null(stmt_, next_++));
        return *this;
    }
    // True while a row is there.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(db_, "step");
    }
    // Runs a statement that gives no rows; the number of rows it changed.
    int run() {
        while (step()) {
        }
        return sqlite3_changes(db_);
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::string text(int column) const {
        const auto* data = sqlite3_column_text(stmt_, column);
        const int size = sqlite3_column_bytes(stmt_, column);
        return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    }

  private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int next_ = 1;
};

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError("sql: " + text);
    }
}

// The transaction's methods on one connection, with the connection's statements cached.
class SqliteTransaction final : public Transaction {
  public:
    explicit SqliteTransaction(sqlite3* db) : db_(db) {}

    std::optional<AccountRow> findAccount(std::string_view nameKey) override {
        auto& s = statement("SELECT id, name, password_hash, created_request, created_ms "
                            "FROM accounts WHERE name_key = ?")
                      .start()
                      .bind(nameKey);
        return readAccount(s);
    }
    std::optional<AccountRow> findAccountById(std::int64_t id) override {
        auto& s = statement("SELECT id, name, password_hash, created_request, created_ms "
                            "FROM accounts WHERE id = ?")
                      .start()
                      .bind(id);
        return readAccount(s);
    }
    std::optional<std::int64_t> createAccount(std::string_view name, std::string_view nameKey,
                                              std::string_view passwordHash,
                                              std::string_view createdRequest,
                                              std::int64_t nowMs) override {
        const int added = statement("INSERT INTO accounts (name, name_key, password_hash, "
                                    "created_request, created_ms) VALUES (?, ?, ?, ?, ?) "
                                    "ON CONFLICT (name_key) DO NOTHING")
                              .start()
                              .bind(name)
                              .bind(nameKey)
                              .bind(passwordHash)
                              .bind(createdRequest)
                              .bind(nowMs)
                              .run();
        if (added == 0) return std::nullopt;
        const std::int64_t id = sqlite3_last_insert_rowid(db_);
        statement("INSERT INTO games (account_id, game, updated_ms) VALUES (?, NULL, ?)")
            .start()
            .bind(id)
            .bind(nowMs)
            .run();
        return id;
    }

    void setPasswordHash(std::int64_t accountId, std::string_view passwordHash) override {
        statement("UPDATE accounts SET password_hash = ? WHERE id = ?")
            .start()
            .bind(passwordHash)
            .bind(accountId)
            .run();
    }

    void createSession(const SessionRow& session, int keepPerAccount) override {
        statement("INSERT INTO sessions (id, account_id, pass_hash, created_ms, last_used_ms) "
                  "VALUES (?, ?, ?, ?, ?)")
            .start()
            .bind(session.id)
            .bind(session.accountId)
            .bind(session.passHash)
            .bind(session.createdMs)
            .bind(session.lastUsedMs)
            .run();
        statement("DELETE FROM sessions WHERE id IN (SELECT id FROM sessions WHERE "
                  "account_id = ?1 ORDER BY last_used_ms DESC, created_ms DESC "
                  "LIMIT -1 OFFSET ?2)")
            .start()
            .bind(session.accountId)
            .bind(static_cast<std::int64_t>(keepPerAccount))
            .run();
    }
    std::optional<SessionRow> findSession(std::string_view id) override {
        auto& s = statement("SELECT id, account_id, pass_hash, created_ms, last_used_ms "
                            "FROM sessions WHERE id = ?")
                      .start()
                      .bind(id);
        if (!s.step()) return std::nullopt;
        return SessionRow{s.text(0), s.integer(1), s.text(2), s.integer(3), s.integer(4)};
    }
    void touchSession(std::string_view id, std::int64_t nowMs) override {
        statement("UPDATE sessions SET last_used_ms = ? WHERE id = ?")
            .start()
            .bind(nowMs)
            .bind(id)
            .run();
    }

    // SQLite has one writer at a time, so the write transaction itself is the lock.
    std::optional<std::string> loadGame(std::int64_t accountId, bool) override {
        auto& s = statement("SELECT game FROM games WHERE account_id = ?").start().bind(accountId);
        if (!s.step() || s.isNull(0)) return std::nullopt;
        return s.text(0);
    }
    std::int64_t gameVersion(std::int64_t accountId, bool) override {
        auto& s =
            statement("SELECT version FROM games WHERE account_id = ?").start().bind(accountId);
        return s.step() ? s.integer(0) : -1;
    }
    void saveGame(std::int64_t accountId, const std::optional<std::string>& encoded,
                  std::int64_t nowMs) override {
        auto& s = statement("INSERT INTO games (account_id, game, updated_ms) VALUES (?, ?, ?) "
                            "ON CONFLICT (account_id) DO UPDATE SET game = excluded.game, "
                            "updated_ms = excluded.updated_ms, version = games.version + 1")
                      .start()
                      .bind(accountId);
        if (encoded)
            s.bind(*encoded);
        else
            s.bindNull();
        s.bind(nowMs).run();
    }

    std::optional<GameRow> loadGameRow(std::int64_t accountId, bool) override {
        auto& s = statement("SELECT version, game, replies FROM games WHERE account_id = ?")
                      .start()
                      .bind(accountId);
        if (!s.step()) return std::nullopt;
        GameRow row;
        row.version = s.integer(0);
        if (!s.isNull(1)) row.game = s.text(1);
        row.answers = s.text(2);
        return row;
    }
    void saveGameRow(std::int64_t accountId, const std::optional<std::string>& encoded,
                     std::string_view answers, std::int64_t nowMs) override {
        auto& s = statement("UPDATE games SET game = ?, replies = ?, updated_ms = ?, "
                            "version = version + 1 WHERE account_id = ?")
                      .start();
        if (encoded)
            s.bind(*encoded);
        else
            s.bindNull();
        if (s.bind(answers).bind(nowMs).bind(accountId).run() > 0) return;
        // Only an account made outside the store's own createAccount lacks its row.
        auto& insert = statement("INSERT INTO games (account_id, game, replies, updated_ms) "
                                 "VALUES (?, ?, ?, ?)")
                           .start()
                           .bind(accountId);
        if (encoded)
            insert.bind(*encoded);
        else
            insert.bindNull();
        insert.bind(answers).bind(nowMs).run();
    }

    std::optional<SessionGame> loadSessionGame(std::string_view sessionId, bool) override {
        auto& s = statement("SELECT s.id, s.account_id, s.pass_hash, s.created_ms, "
                            "s.last_used_ms, a.name, g.version, g.game, g.replies, "
                            "g.account_id IS NOT NULL FROM sessions s "
                            "JOIN accounts a ON a.id = s.account_id "
                            "LEFT JOIN games g ON g.account_id = s.account_id WHERE s.id = ?")
                      .start()
                      .bind(sessionId);
        if (!s.step()) return std::nullopt;
        SessionGame found{
            SessionRow{s.text(0), s.integer(1), s.text(2), s.integer(3), s.integer(4)}, s.text(5),
            std::nullopt};
        if (s.integer(9) != 0) {
            GameRow row;
            row.version = s.integer(6);
            if (!s.isNull(7)) row.game = s.text(7);
            row.answers = s.text(8);
            found.game = std::move(row);
        }
        return found;
    }

    std::optional<std::int64_t> sessionGameVersion(std::string_view sessionId, bool) override {
        auto& s = statement("SELECT coalesce(g.version, -1) FROM sessions s LEFT JOIN games g "
                            "ON g.account_id = s.account_id WHERE s.id = ?")
                      .start()
                      .bind(sessionId);
        if (!s.step()) return std::nullopt;
        return s.integer(0);
    }

    std::optional<std::string> findReply(std::string_view sessionId,
                                         std::string_view requestId) override {
        auto& s = statement("SELECT g.replies FROM sessions s JOIN games g "
                            "ON g.account_id = s.account_id WHERE s.id = ?")
                      .start()
                      .bind(sessionId);
        if (!s.step()) return std::nullopt;
        return findStoredAnswer(s.text(0), sessionId, requestId, 0);
    }
    void saveReply(std::string_view sessionId, std::string_view requestId, std::string_view answer,
                   std::int64_t nowMs, int keepPerSession) override {
        auto& s = statement("SELECT g.account_id, g.replies FROM sessions s JOIN games g "
                            "ON g.account_id = s.account_id WHERE s.id = ?")
                      .start()
                      .bind(sessionId);
        if (!s.step()) return;
        const std::int64_t accountId = s.integer(0);
        const int keep = keepPerSession < 1 ? 1 : keepPerSession;
        const std::string answers =
            addStoredAnswer(s.text(1), sessionId, requestId, answer, nowMs, keep, 2 * keep);
        s.reset();
        statement("UPDATE games SET replies = ? WHERE account_id = ?")
            .start()
            .bind(answers)
            .bind(accountId)
            .run();
    }

    int countLoginFailures(std::int64_t accountId, std::string_view address,
                           std::int64_t sinceMs) override {
        auto& s = statement("SELECT count(*) FROM login_failures WHERE account_id = ? AND "
                            "address = ? AND at_ms >= ?")
                      .start()
                      .bind(accountId)
                      .bind(address)
                      .bind(sinceMs);
        return s.step() ? static_cast<int>(s.integer(0)) : 0;
    }
    int countAccountLoginFailures(std::int64_t accountId, std::int64_t sinceMs) override {
        auto& s =
            statement("SELECT count(*) FROM login_failures WHERE account_id = ? AND at_ms >= ?")
                .start()
                .bind(accountId)
                .bind(sinceMs);
        return s.step() ? static_cast<int>(s.integer(0)) : 0;
    }
    // The single writer runs one transaction at a time: that is the lock.
    void lockAccount(std::int64_t) override {}
    void addLoginFailure(std::int64_t accountId, std::string_view address,
                         std::int64_t nowMs) override {
        statement("INSERT INTO login_failures (account_id, address, at_ms) VALUES (?, ?, ?)")
            .start()
            .bind(accountId)
            .bind(address)
            .bind(nowMs)
            .run();
    }
    void clearLoginFailures(std::int64_t accountId, std::string_view address) override {
        statement("DELETE FROM login_failures WHERE account_id = ? AND address = ?")
            .start()
            .bind(accountId)
            .bind(address)
            .run();
    }

    bool knownLoginAddress(std::int64_t accountId, std::string_view address) override {
        auto& s = statement("SELECT 1 FROM login_addresses WHERE account_id = ? AND address = ?")
                      .start()
                      .bind(accountId)
                      .bind(address);
        return s.step();
    }
    void rememberLoginAddress(std::int64_t accountId, std::string_view address,
                              std::int64_t nowMs) override {
        statement("INSERT INTO login_addresses (account_id, address, last_ms) VALUES (?, ?, ?) "
                  "ON CONFLICT (account_id, address) DO UPDATE SET last_ms = excluded.last_ms")
            .start()
            .bind(accountId)
            .bind(address)
            .bind(nowMs)
            .run();
    }

    RegistrationCounts countRegistrations(std::string_view address, std::string_view prefix,
                                          std::int64_t sinceMs, bool) override {
        RegistrationCounts counts;
        auto& a = statement("SELECT count(*) FROM registrations WHERE address = ? AND at_ms >= ?")
                      .start()
                      .bind(address)
                      .bind(sinceMs);
        counts.fromAddress = a.step() ? static_cast<int>(a.integer(0)) : 0;
        auto& p = statement("SELECT count(*) FROM registrations WHERE prefix = ? AND at_ms >= ?")
                      .start()
                      .bind(prefix)
                      .bind(sinceMs);
        counts.fromPrefix = p.step() ? static_cast<int>(p.integer(0)) : 0;
        return counts;
    }
    void addRegistration(std::string_view address, std::string_view prefix,
                         std::int64_t nowMs) override {
        statement("INSERT INTO registrations (address, prefix, at_ms) VALUES (?, ?, ?)")
            .start()
            .bind(address)
            .bind(prefix)
            .bind(nowMs)
            .run();
    }

    int prune(std::int64_t sessionsBeforeMs, std::int64_t repliesBeforeMs,
              std::int64_t failuresBeforeMs, std::int64_t registrationsBeforeMs,
              int limit) override {
        (void)repliesBeforeMs;
        const auto rows = static_cast<std::int64_t>(limit);
        int removed = statement("DELETE FROM sessions WHERE id IN "
                                "(SELECT id FROM sessions WHERE last_used_ms < ? LIMIT ?)")
                          .start()
                          .bind(sessionsBeforeMs)
                          .bind(rows)
                          .run();
        removed += statement("DELETE FROM login_failures WHERE rowid IN "
                             "(SELECT rowid FROM login_failures WHERE at_ms < ? LIMIT ?)")
                       .start()
                       .bind(failuresBeforeMs)
                       .bind(rows)
                       .run();
        removed += statement("DELETE FROM registrations WHERE rowid IN "
                             "(SELECT rowid FROM registrations WHERE at_ms < ? LIMIT ?)")
                       .start()
                       .bind(registrationsBeforeMs)
                       .bind(rows)
                       .run();
        return removed;
    }

    void ping() override { statement("SELECT max(version) FROM schema_version").start().step(); }

    void recordScore(std::int64_t accountId, const ScoreUpdate& update,
                     std::int64_t nowMs) override {
        static const std::string upsert = scoreUpsert("?1, ?2, ?3, ?4, ?5, ?6, ?7");
        auto& s = statement(upsert.c_str()).start().bind(accountId);
        const bool best = update.arrival && update.worth;
        if (best)
            s.bind(*update.worth).bind(update.trips).bind(nowMs);
        else
            s.bindNull().bindNull().bindNull();
        if (update.worth)
            s.bind(*update.worth).bind(update.trips);
        else
            s.bindNull().bindNull();
        s.bind(nowMs).run();
    }
    std::vector<ScoreRow> topScores(int limit) override {
        static const std::string query = topScoresQuery("?");
        auto& s = statement(query.c_str()).start().bind(static_cast<std::int64_t>(limit));
        std::vector<ScoreRow> rows;
        while (s.step()) {
            ScoreRow row{s.text(0),    s.integer(1), s.integer(2),
                         s.integer(3), std::nullopt, s.integer(5)};
            if (!s.isNull(4)) row.currentWorth = s.integer(4);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    bool hasRun(std::int64_t accountId, std::int64_t day) override {
        static const std::string query = runExists("?1", "?2");
        return statement(query.c_str()).start().bind(accountId).bind(day).step();
    }
    void recordRun(std::int64_t accountId, const RunUpdate& run, std::int64_t nowMs) override {
        static const std::string upsert = runUpsert("?1, ?2, ?3, ?4, ?5, ?6");
        statement(upsert.c_str())
            .start()
            .bind(accountId)
            .bind(run.day)
            .bind(run.worth)
            .bind(run.trips)
            .bind(static_cast<std::int64_t>(run.ended))
            .bind(nowMs)
            .run();
    }
    Boards readBoards(std::int64_t day, int limit) override {
        static const std::string best = bestRunsQuery("?1");
        static const std::string accounts = accountRunsQuery("?1");
        static const std::string ofDay = dayRunsQuery("?2", "?1");
        const auto rows = [&](const std::string& sql, bool withDay, bool playing) {
            auto& s = statement(sql.c_str()).start().bind(static_cast<std::int64_t>(limit));
            if (withDay) s.bind(day);
            std::vector<RunRow> out;
            while (s.step()) {
                RunRow row{s.text(0),
                           s.integer(1),
                           s.integer(2),
                           s.integer(3),
                           static_cast<int>(s.integer(4)),
                           std::nullopt,
                           0};
                if (playing && !s.isNull(5)) {
                    row.playingTrips = s.integer(5);
                    row.playingWorth = s.integer(6);
                }
                out.push_back(std::move(row));
            }
            return out;
        };
        Boards boards;
        boards.best = rows(best, false, false);
        boards.accounts = rows(accounts, false, true);
        boards.day = rows(ofDay, true, false);
        return boards;
    }

    // Resets the statements used since the last call, so that none keeps a snapshot.
    void resetAll() {
        for (Statement* used : used_)
            used->reset();
        used_.clear();
    }

  private:
    // Statements are cached by the address of their text, which is a literal or a static
    // string: a lookup compares pointers, not the SQL.
    Statement& statement(const char* sql) {
        auto it = statements_.find(sql);
        if (it == statements_.end())
            it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
        used_.push_back(it->second.get());
        return *it->second;
    }
    static std::optional<AccountRow> readAccount(Statement& s) {
        if (!s.step()) return std::nullopt;
        return AccountRow{s.integer(0), s.text(1), s.text(2), s.text(3), s.integer(4)};
    }

    sqlite3* db_;
    std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
    std::vector<Statement*> used_;
};

// SQLite's memory statistics take one process-wide mutex on every allocation, which the
// writer and the readers would all queue for; nothing here reads them. Only possible
// before SQLite starts (it says SQLITE_MISUSE after that, and the statistics stay on).
void configureSqlite() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// Page caches: the writer's holds a large batch's pages without spilling them into the log
// before the commit; a reader's holds the hot accounts and games.
constexpr const char* writerCache = "PRAGMA cache_size=-131072"; // 128 MiB
constexpr const char* readerCache = "PRAGMA cache_size=-32768";  // 32 MiB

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

sqlite3* openConnection(const std::string& path, bool writer) {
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
            exec(db, writerCache);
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
            exec(db, readerCache);
        }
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

} // namespace

SqliteStore::SqliteStore(std::string path, int readers, std::size_t maxBatch, ErrorLog errorLog)
    : path_(std::move(path)), maxBatch_(maxBatch < 1 ? 1 : maxBatch),
      errorLog_(std::move(errorLog)) {
    static std::atomic<std::uint64_t> stores{0};
    id_ = ++stores;
    const bool inMemory = path_ == ":memory:";
    sqlite3* writer = openConnection(path_, true);
    try {
        migrate(writer);
    } catch (...) {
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

struct SqliteStore::Reader {
    explicit Reader(sqlite3* connection)
        : owned(connection, &sqlite3_close), db(connection), tx(connection),
          begin(connection, "BEGIN"), commit(connection, "COMMIT") {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    // Closes the connection after the statements below are finalized (members go in
    // reverse order).
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owned;
    sqlite3* db;
    SqliteTransaction tx;
    // The read transaction's own statements, prepared once.
    Statement begin;
    Statement commit;
    // Whether the thread calls idle() when it runs out of work: only then is the read
    // transaction kept from one read to the next.
    bool keeps = false;
    // The read transaction is open, begun when commits_ stood at `begunAt`.
    bool open = false;
    std::uint64_t begunAt = 0;
};

SqliteStore::~SqliteStore() {
    stop();
}

thread_local std::uint64_t SqliteStore::cachedStore_ = 0;
thread_local SqliteStore::Reader* SqliteStore::cachedReader_ = nullptr;

SqliteStore::Reader& SqliteStore::threadReader() {
    if (Reader* reader = existingThreadReader()) return *reader;
    std::lock_guard lock(readersMutex_);
    auto& reader = readers_[std::this_thread::get_id()];
    if (!reader) reader = std::make_unique<Reader>(openConnection(path_, false));
    cachedStore_ = id_;
    cachedReader_ = reader.get();
    return *reader;
}

SqliteStore::Reader* SqliteStore::existingThreadReader() {
    if (cachedStore_ == id_ && cachedReader_) return cachedReader_;
    std::lock_guard lock(readersMutex_);
    const auto it = readers_.find(std::this_thread::get_id());
    if (it == readers_.end()) return nullptr;
    cachedStore_ = id_;
    cachedReader_ = it->second.get();
    return it->second.get();
}

// A read transaction costs a lock and an unlock of the log's shared memory, which every
// reader of the process takes in turn. A thread that says when it runs out of work keeps
// its transaction from one read to the next while nothing is committed: a write that was
// answered has counted its commit before its answer went out, so a read after it never
// sees the state before it. The transaction ends at the thread's idle(), so that it does
// not hold up the log's checkpoints and restarts.
void SqliteStore::read(Job job) {
    if (!readersOn_ || stopped_) {
        if (!writes_.push(job)) finish(job, false);
        return;
    }
    bool ok = false;
    Reader* reader = nullptr;
    try {
        reader = &threadReader();
    } catch (const std::exception& e) {
        report(std::string("cannot open a reader: ") + e.what());
        finish(job, false);
        return;
    }
    try {
        const std::uint64_t commits = commits_.load(std::memory_order_acquire);
        if (reader->open && reader->begunAt != commits) endRead(*reader);
        if (!reader->open) {
            reader->begin.start().run();
            reader->begin.reset();
            reader->open = true;
            reader->begunAt = commits;
        }
        try {
            job.run(reader->tx);
            ok = true;
        } catch (const std::exception& e) {
            report(std::string("read job failed: ") + e.what());
        }
        reader->tx.resetAll();
        if (!reader->keeps) endRead(*reader);
    } catch (const std::exception& e) {
        abandonRead(*reader, e);
        ok = false;
    }
    finish(job, ok);
}

void SqliteStore::endRead(Reader& reader) {
    reader.open = false;
    reader.commit.start().run();
    reader.commit.reset();
}

void SqliteStore::abandonRead(Reader& reader, const std::exception& why) {
    report(std::string("read transaction failed: ") + why.what());
    reader.tx.resetAll();
    reader.begin.reset();
    reader.commit.reset();
    sqlite3_exec(reader.db, "ROLLBACK", nullptr, nullptr, nullptr);
    reader.open = false;
}

void SqliteStore::idle() {
    if (!readersOn_ || stopped_) return;
    Reader* reader = existingThreadReader();
    if (!reader) return;
    reader->keeps = true;
    if (!reader->open) return;
    try {
        endRead(*reader);
    } catch (const std::exception& e) {
        abandonRead(*reader, e);
    }
}

void SqliteStore::write(Job job) {
    if (!writes_.push(job)) finish(job, false);
}

void SqliteStore::stop() {
    if (stopped_) return;
    stopped_ = true;
    writes_.close();
    for (auto& t : threads_)
        t.join();
    threads_.clear();
    {
        std::lock_guard lock(checkpointMutex_);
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
        const int rc = sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                                 nullptr, nullptr);
        if (rc != SQLITE_OK && path_ != ":memory:")
            report(std::string("last checkpoint failed: ") + sqlite3_errmsg(writer));
        if (sqlite3_close(writer) != SQLITE_OK) report("the database did not close cleanly");
    }
    connections_.clear();
}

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
    }
}

std::string SqliteStore::describe() const {
    return "sqlite:" + path_;
}

void SqliteStore::report(const std::string& message) const noexcept {
    try {
        if (errorLog_) errorLog_(message);
    } catch (...) {
    }
}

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
        restartLog(db);
    }
}

// Copies the rest of the log into the database and waits (the busy handler) until no
// reader still reads from the log, so that the next commit writes it from the start. The
// readers' transactions are short, and the ones that begin meanwhile read the database.
// Copying means syncing the log before and the database after, which takes milliseconds
// for a log of thousands of pages: the checkpointer does that part, and the writer waits
// for it only when the log has grown past restartForcedPages.
bool SqliteStore::restartLog(sqlite3* db, bool now) {
    const int pages = logPages_;
    if (pages < restartPages && !now) return false;
    std::unique_lock running(checkpointRunning_, std::defer_lock);
    if (pages >= restartForcedPages || now)
        running.lock();
    else if (pages - logCopied_ > restartLag || !running.try_lock())
        return false;
    int logged = 0;
    int copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, &logged, &copied);
    if (rc == SQLITE_OK) {
        logPages_ = 0;
        logCopied_ = 0;
        return true;
    }
    if (rc != SQLITE_BUSY) report(std::string("log restart failed: ") + sqlite3_errmsg(db));
    return false;
}

} // namespace sw::store
