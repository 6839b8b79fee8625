#include "store/sqlite_store.hpp"

#include "store/migrations.hpp"
#include "store/score_sql.hpp"

#include <map>
#include <pthread.h>
#include <sqlite3.h>

namespace sw::store {

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// A prepared statement, reset and cleared on every use.
class Statement {
  public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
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
        const std::string beyond = "SELECT id FROM sessions WHERE account_id = ?1 "
                                   "ORDER BY last_used_ms DESC, created_ms DESC LIMIT -1 OFFSET ?2";
        statement("DELETE FROM replies WHERE session_id IN (" + beyond + ")")
            .start()
            .bind(session.accountId)
            .bind(static_cast<std::int64_t>(keepPerAccount))
            .run();
        statement("DELETE FROM sessions WHERE id IN (" + beyond + ")")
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

    std::optional<std::string> findReply(std::string_view sessionId,
                                         std::string_view requestId) override {
        auto& s = statement("SELECT answer FROM replies WHERE session_id = ? AND request_id = ?")
                      .start()
                      .bind(sessionId)
                      .bind(requestId);
        if (!s.step()) return std::nullopt;
        return s.text(0);
    }
    void saveReply(std::string_view sessionId, std::string_view requestId, std::string_view answer,
                   std::int64_t nowMs, int keepPerSession) override {
        statement("INSERT INTO replies (session_id, request_id, answer, created_ms) "
                  "VALUES (?, ?, ?, ?) ON CONFLICT (session_id, request_id) DO NOTHING")
            .start()
            .bind(sessionId)
            .bind(requestId)
            .bind(answer)
            .bind(nowMs)
            .run();
        // At most keepPerSession + 1 rows to look at, found by the key's prefix ("+" keeps
        // the planner from walking the whole age index instead, for its order).
        statement("DELETE FROM replies WHERE session_id = ?1 AND request_id IN "
                  "(SELECT request_id FROM replies WHERE session_id = ?1 "
                  "ORDER BY +created_ms DESC, request_id = ?2 DESC LIMIT -1 OFFSET ?3)")
            .start()
            .bind(sessionId)
            .bind(requestId)
            .bind(static_cast<std::int64_t>(keepPerSession < 1 ? 1 : keepPerSession))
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

    int prune(std::int64_t sessionsBeforeMs, std::int64_t repliesBeforeMs,
              std::int64_t failuresBeforeMs, int limit) override {
        const auto rows = static_cast<std::int64_t>(limit);
        int removed = statement("DELETE FROM replies WHERE (session_id, request_id) IN "
                                "(SELECT session_id, request_id FROM replies "
                                "WHERE created_ms < ? LIMIT ?)")
                          .start()
                          .bind(repliesBeforeMs)
                          .bind(rows)
                          .run();
        removed += statement("DELETE FROM sessions WHERE id IN "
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
        return removed;
    }

    void ping() override { statement("SELECT max(version) FROM schema_version").start().step(); }

    void recordScore(std::int64_t accountId, const ScoreUpdate& update,
                     std::int64_t nowMs) override {
        auto& s = statement(scoreUpsert("?1, ?2, ?3, ?4, ?5, ?6, ?7")).start().bind(accountId);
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
        auto& s = statement(topScoresQuery("?")).start().bind(static_cast<std::int64_t>(limit));
        std::vector<ScoreRow> rows;
        while (s.step()) {
            ScoreRow row{s.text(0),    s.integer(1), s.integer(2),
                         s.integer(3), std::nullopt, s.integer(5)};
            if (!s.isNull(4)) row.currentWorth = s.integer(4);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void resetAll() {
        for (auto& [sql, statement] : statements_)
            statement->reset();
    }

  private:
    Statement& statement(const std::string& sql) {
        auto it = statements_.find(sql);
        if (it == statements_.end())
            it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
        return *it->second;
    }
    static std::optional<AccountRow> readAccount(Statement& s) {
        if (!s.step()) return std::nullopt;
        return AccountRow{s.integer(0), s.text(1), s.text(2), s.text(3), s.integer(4)};
    }

    sqlite3* db_;
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> statements_;
};

sqlite3* openConnection(const std::string& path, bool writer) {
    sqlite3* db = nullptr;
    const int flags = (writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                      SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError("cannot open " + path + ": " + message);
    }
    try {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_extended_result_codes(db, 1);
        if (writer) {
            exec(db, "PRAGMA journal_mode=WAL");
            exec(db, "PRAGMA synchronous=FULL");
            exec(db, "PRAGMA foreign_keys=ON");
            // Each job's savepoint keeps a statement journal; in memory, not in a file.
            exec(db, "PRAGMA temp_store=MEMORY");
            // Keep the log file from staying large after a burst: when the log starts
            // again from its beginning, the file is cut back to this.
            exec(db, "PRAGMA journal_size_limit=16777216");
        } else {
            exec(db, "PRAGMA query_only=1");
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
    const bool inMemory = path_ == ":memory:";
    sqlite3* writer = openConnection(path_, true);
    try {
        migrate(writer);
    } catch (...) {
        sqlite3_close(writer);
        throw;
    }
    connections_.push_back(writer);
    try {
        if (!inMemory)
            for (int i = 0; i < readers; ++i)
                connections_.push_back(openConnection(path_, false));
    } catch (...) {
        for (auto* db : connections_)
            sqlite3_close(db);
        throw;
    }
    readersOn_ = connections_.size() > 1;
    if (!inMemory) {
        // Checkpoints run on a connection and a thread of their own, so that copying the
        // log back into the database never holds up a commit.
        try {
            checkpointer_ = openConnection(path_, true);
            exec(writer, "PRAGMA wal_autocheckpoint=0");
        } catch (...) {
            for (auto* db : connections_)
                sqlite3_close(db);
            sqlite3_close(checkpointer_);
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
    for (std::size_t i = 1; i < connections_.size(); ++i)
        threads_.emplace_back([this, db = connections_[i]] {
            pthread_setname_np(pthread_self(), "sw-sqlite-read");
            readerLoop(db);
        });
}

SqliteStore::~SqliteStore() {
    stop();
}

void SqliteStore::read(Job job) {
    auto& queue = readersOn_ ? reads_ : writes_;
    if (!queue.push(job)) finish(job, false);
}

void SqliteStore::write(Job job) {
    if (!writes_.push(job)) finish(job, false);
}

void SqliteStore::stop() {
    if (stopped_) return;
    stopped_ = true;
    reads_.close();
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
    for (std::size_t i = connections_.size(); i-- > 1;)
        sqlite3_close(connections_[i]);
    sqlite3_close(checkpointer_);
    checkpointer_ = nullptr;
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
    if (pages >= checkpointPages) {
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
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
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
    for (;;) {
        std::vector<Job> batch = writes_.take(maxBatch_);
        if (batch.empty()) return;
        std::vector<bool> ran(batch.size(), false);
        bool committed = false;
        try {
            exec(db, "BEGIN IMMEDIATE");
            for (std::size_t i = 0; i < batch.size(); ++i) {
                exec(db, "SAVEPOINT job");
                try {
                    batch[i].run(tx);
                    tx.resetAll();
                    exec(db, "RELEASE job");
                    ran[i] = true;
                } catch (const std::exception& e) {
                    report(std::string("write job rolled back: ") + e.what());
                    tx.resetAll();
                    exec(db, "ROLLBACK TO job");
                    exec(db, "RELEASE job");
                }
            }
            exec(db, "COMMIT");
            committed = true;
        } catch (const std::exception& e) {
            report(std::string("write batch rolled back: ") + e.what());
            tx.resetAll();
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        for (std::size_t i = 0; i < batch.size(); ++i)
            finish(batch[i], committed && ran[i]);
        if (logPages_ >= restartPages) restartLog(db);
    }
}

// Copies the rest of the log into the database and waits (the busy timeout) until no
// reader still reads from the log, so that the next commit writes it from the start. The
// readers' transactions are short, and the ones that begin meanwhile read the database.
void SqliteStore::restartLog(sqlite3* db) {
    int logged = 0;
    int copied = 0;
    // One checkpoint at a time: a passive one under way would make this one give up.
    std::lock_guard running(checkpointRunning_);
    const int rc =
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, &logged, &copied);
    if (rc == SQLITE_OK)
        logPages_ = 0;
    else if (rc != SQLITE_BUSY)
        report(std::string("log restart failed: ") + sqlite3_errmsg(db));
}

void SqliteStore::readerLoop(sqlite3* db) {
    SqliteTransaction tx(db);
    for (;;) {
        std::vector<Job> batch = reads_.take(1);
        if (batch.empty()) return;
        bool ok = false;
        try {
            exec(db, "BEGIN");
            try {
                batch[0].run(tx);
                ok = true;
            } catch (const std::exception& e) {
                report(std::string("read job failed: ") + e.what());
            }
            tx.resetAll();
            exec(db, "COMMIT");
        } catch (const std::exception& e) {
            report(std::string("read transaction failed: ") + e.what());
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            ok = false;
        }
        finish(batch[0], ok);
    }
}

} // namespace sw::store
