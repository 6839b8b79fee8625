#include "store/postgres_store.hpp"

#include "store/migrations.hpp"

#include <libpq-fe.h>
#include <map>
#include <memory>
#include <pthread.h>

namespace sw::store {

namespace {

// A result that is cleared when it goes out of scope.
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// One connection's statements, prepared on first use, and the transaction methods.
class PostgresTransaction final : public Transaction {
  public:
    explicit PostgresTransaction(PGconn* conn) : conn_(conn) {}

    void exec(const char* sql) {
        Result r(PQexec(conn_, sql), &PQclear);
        const auto s = PQresultStatus(r.get());
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            throw StoreError(std::string("sql: ") + PQerrorMessage(conn_));
    }
    // The prepared statements are gone after a reconnect.
    void forgetStatements() { names_.clear(); }

    std::optional<AccountRow> findAccount(std::string_view nameKey) override {
        auto r = query("SELECT id, name, password_hash, created_request, created_ms FROM accounts "
                       "WHERE name_key = $1",
                       {std::string(nameKey)});
        return readAccount(r);
    }
    std::optional<AccountRow> findAccountById(std::int64_t id) override {
        auto r = query("SELECT id, name, password_hash, created_request, created_ms FROM accounts "
                       "WHERE id = $1",
                       {std::to_string(id)});
        return readAccount(r);
    }
    std::optional<std::int64_t> createAccount(std::string_view name, std::string_view nameKey,
                                              std::string_view passwordHash,
                                              std::string_view createdRequest,
                                              std::int64_t nowMs) override {
        auto r = query("INSERT INTO accounts (name, name_key, password_hash, created_request, "
                       "created_ms) VALUES ($1, $2, $3, $4, $5) ON CONFLICT (name_key) DO NOTHING "
                       "RETURNING id",
                       {std::string(name), std::string(nameKey), std::string(passwordHash),
                        std::string(createdRequest), std::to_string(nowMs)});
        if (PQntuples(r.get()) == 0) return std::nullopt;
        const std::int64_t id = integer(r, 0, 0);
        query("INSERT INTO games (account_id, game, updated_ms) VALUES ($1, NULL, $2)",
              {std::to_string(id), std::to_string(nowMs)});
        return id;
    }

    void createSession(const SessionRow& s, int keepPerAccount) override {
        query("INSERT INTO sessions (id, account_id, pass_hash, created_ms, last_used_ms) "
              "VALUES ($1, $2, $3, $4, $5)",
              {s.id, std::to_string(s.accountId), s.passHash, std::to_string(s.createdMs),
               std::to_string(s.lastUsedMs)});
        const std::string beyond = "SELECT id FROM sessions WHERE account_id = $1 "
                                   "ORDER BY last_used_ms DESC, created_ms DESC OFFSET $2";
        query("DELETE FROM replies WHERE session_id IN (" + beyond + ")",
              {std::to_string(s.accountId), std::to_string(keepPerAccount)});
        query("DELETE FROM sessions WHERE id IN (" + beyond + ")",
              {std::to_string(s.accountId), std::to_string(keepPerAccount)});
    }
    std::optional<SessionRow> findSession(std::string_view id) override {
        auto r = query("SELECT id, account_id, pass_hash, created_ms, last_used_ms FROM sessions "
                       "WHERE id = $1",
                       {std::string(id)});
        if (PQntuples(r.get()) == 0) return std::nullopt;
        return SessionRow{text(r, 0, 0), integer(r, 0, 1), text(r, 0, 2), integer(r, 0, 3),
                          integer(r, 0, 4)};
    }
    void touchSession(std::string_view id, std::int64_t nowMs) override {
        query("UPDATE sessions SET last_used_ms = $1 WHERE id = $2",
              {std::to_string(nowMs), std::string(id)});
    }

    std::optional<std::string> loadGame(std::int64_t accountId, bool forUpdate) override {
        auto r = forUpdate ? query("SELECT game FROM games WHERE account_id = $1 FOR UPDATE",
                                   {std::to_string(accountId)})
                           : query("SELECT game FROM games WHERE account_id = $1",
                                   {std::to_string(accountId)});
        if (PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0)) return std::nullopt;
        return text(r, 0, 0);
    }
    std::int64_t gameVersion(std::int64_t accountId, bool forUpdate) override {
        auto r = forUpdate ? query("SELECT version FROM games WHERE account_id = $1 FOR UPDATE",
                                   {std::to_string(accountId)})
                           : query("SELECT version FROM games WHERE account_id = $1",
                                   {std::to_string(accountId)});
        return PQntuples(r.get()) == 0 ? -1 : integer(r, 0, 0);
    }
    void saveGame(std::int64_t accountId, const std::optional<std::string>& encoded,
                  std::int64_t nowMs) override {
        query("INSERT INTO games (account_id, game, updated_ms) VALUES ($1, $2, $3) "
              "ON CONFLICT (account_id) DO UPDATE SET game = excluded.game, "
              "updated_ms = excluded.updated_ms, version = games.version + 1",
              {std::to_string(accountId), encoded, std::to_string(nowMs)});
    }

    std::optional<std::string> findReply(std::string_view sessionId,
                                         std::string_view requestId) override {
        auto r = query("SELECT answer FROM replies WHERE session_id = $1 AND request_id = $2",
                       {std::string(sessionId), std::string(requestId)});
        if (PQntuples(r.get()) == 0) return std::nullopt;
        return text(r, 0, 0);
    }
    void saveReply(std::string_view sessionId, std::string_view requestId, std::string_view answer,
                   std::int64_t nowMs, int keepPerSession) override {
        query("INSERT INTO replies (session_id, request_id, answer, created_ms) "
              "VALUES ($1, $2, $3, $4) ON CONFLICT (session_id, request_id) DO NOTHING",
              {std::string(sessionId), std::string(requestId), std::string(answer),
               std::to_string(nowMs)});
        // At most keepPerSession + 1 rows to look at, found by the key's prefix.
        query("DELETE FROM replies WHERE session_id = $1 AND request_id IN "
              "(SELECT request_id FROM replies WHERE session_id = $1 "
              "ORDER BY created_ms DESC, request_id = $2 DESC OFFSET $3)",
              {std::string(sessionId), std::string(requestId),
               std::to_string(keepPerSession < 1 ? 1 : keepPerSession)});
    }

    int countLoginFailures(std::int64_t accountId, std::string_view address,
                           std::int64_t sinceMs) override {
        auto r = query("SELECT count(*) FROM login_failures WHERE account_id = $1 AND "
                       "address = $2 AND at_ms >= $3",
                       {std::to_string(accountId), std::string(address), std::to_string(sinceMs)});
        return static_cast<int>(integer(r, 0, 0));
    }
    int countAccountLoginFailures(std::int64_t accountId, std::int64_t sinceMs) override {
        auto r = query("SELECT count(*) FROM login_failures WHERE account_id = $1 AND at_ms >= $2",
                       {std::to_string(accountId), std::to_string(sinceMs)});
        return static_cast<int>(integer(r, 0, 0));
    }
    // NO KEY UPDATE: still lets sessions be inserted for the account meanwhile.
    void lockAccount(std::int64_t accountId) override {
        query("SELECT id FROM accounts WHERE id = $1 FOR NO KEY UPDATE",
              {std::to_string(accountId)});
    }
    void addLoginFailure(std::int64_t accountId, std::string_view address,
                         std::int64_t nowMs) override {
        query("INSERT INTO login_failures (account_id, address, at_ms) VALUES ($1, $2, $3)",
              {std::to_string(accountId), std::string(address), std::to_string(nowMs)});
    }
    void clearLoginFailures(std::int64_t accountId, std::string_view address) override {
        query("DELETE FROM login_failures WHERE account_id = $1 AND address = $2",
              {std::to_string(accountId), std::string(address)});
    }

    bool knownLoginAddress(std::int64_t accountId, std::string_view address) override {
        auto r = query("SELECT 1 FROM login_addresses WHERE account_id = $1 AND address = $2",
                       {std::to_string(accountId), std::string(address)});
        return PQntuples(r.get()) > 0;
    }
    void rememberLoginAddress(std::int64_t accountId, std::string_view address,
                              std::int64_t nowMs) override {
        query("INSERT INTO login_addresses (account_id, address, last_ms) VALUES ($1, $2, $3) "
              "ON CONFLICT (account_id, address) DO UPDATE SET last_ms = excluded.last_ms",
              {std::to_string(accountId), std::string(address), std::to_string(nowMs)});
    }

    int prune(std::int64_t sessionsBeforeMs, std::int64_t repliesBeforeMs,
              std::int64_t failuresBeforeMs, int limit) override {
        const std::string rows = std::to_string(limit);
        int removed = changed(query("DELETE FROM replies WHERE ctid = ANY (ARRAY(SELECT ctid FROM "
                                    "replies WHERE created_ms < $1 LIMIT $2))",
                                    {std::to_string(repliesBeforeMs), rows}));
        removed += changed(query("DELETE FROM sessions WHERE ctid = ANY (ARRAY(SELECT ctid FROM "
                                 "sessions WHERE last_used_ms < $1 LIMIT $2))",
                                 {std::to_string(sessionsBeforeMs), rows}));
        removed += changed(query("DELETE FROM login_failures WHERE ctid = ANY (ARRAY(SELECT ctid "
                                 "FROM login_failures WHERE at_ms < $1 LIMIT $2))",
                                 {std::to_string(failuresBeforeMs), rows}));
        return removed;
    }

  private:
    // Parameters go separately from the SQL text, as text; nullopt is NULL.
    Result query(const std::string& sql, const std::vector<std::optional<std::string>>& params) {
        auto it = names_.find(sql);
        if (it == names_.end()) {
            // Appended rather than "s" + number: GCC 12 warns falsely on the latter at -O2.
            std::string name = std::to_string(names_.size());
            name.insert(0, 1, 's');
            Result prepared(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr), &PQclear);
            if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
                throw StoreError(std::string("prepare: ") + PQerrorMessage(conn_));
            it = names_.emplace(sql, name).first;
        }
        std::vector<const char*> values;
        for (const auto& p : params)
            values.push_back(p ? p->c_str() : nullptr);
        Result r(PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()),
                                values.data(), nullptr, nullptr, 0),
                 &PQclear);
        const auto s = PQresultStatus(r.get());
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            throw StoreError(std::string("sql: ") + PQerrorMessage(conn_));
        return r;
    }
    static std::string text(const Result& r, int row, int column) {
        return std::string(PQgetvalue(r.get(), row, column),
                           static_cast<std::size_t>(PQgetlength(r.get(), row, column)));
    }
    static int changed(const Result& r) {
        const char* rows = PQcmdTuples(r.get());
        return rows && *rows ? std::atoi(rows) : 0;
    }
    static std::int64_t integer(const Result& r, int row, int column) {
        return std::stoll(text(r, row, column));
    }
    static std::optional<AccountRow> readAccount(const Result& r) {
        if (PQntuples(r.get()) == 0) return std::nullopt;
        return AccountRow{integer(r, 0, 0), text(r, 0, 1), text(r, 0, 2), text(r, 0, 3),
                          integer(r, 0, 4)};
    }

    PGconn* conn_;
    std::map<std::string, std::string, std::less<>> names_;
};

PGconn* connect(const std::string& url) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (!conn) throw StoreError("postgresql: out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw StoreError("postgresql: cannot connect: " + message);
    }
    // Keep notices (e.g. "relation exists, skipping") off stderr, and errors to their
    // primary message: a DETAIL line can quote a row's values, and errors go to the log.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    PQsetErrorVerbosity(conn, PQERRORS_TERSE);
    return conn;
}

void migrate(PGconn* conn) {
    PostgresTransaction tx(conn);
    tx.exec("BEGIN");
    try {
        // Several servers may start at once; one migrates, the others wait for it.
        tx.exec("SELECT pg_advisory_xact_lock(7305262)");
        tx.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        Result r(PQexec(conn, "SELECT coalesce(max(version), 0) FROM schema_version"), &PQclear);
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw StoreError(std::string("sql: ") + PQerrorMessage(conn));
        const std::size_t version = std::stoul(PQgetvalue(r.get(), 0, 0));
        const auto steps = postgresMigrations();
        for (std::size_t i = version; i < steps.size(); ++i) {
            tx.exec(steps[i].c_str());
            tx.exec(("INSERT INTO schema_version (version) VALUES (" + std::to_string(i + 1) + ")")
                        .c_str());
        }
        tx.exec("COMMIT");
    } catch (...) {
        PQclear(PQexec(conn, "ROLLBACK"));
        throw;
    }
}

std::string describeConnection(PGconn* conn) {
    // Only where it is, never the password.
    std::string host = PQhost(conn) ? PQhost(conn) : "";
    if (host.find('/') != std::string::npos) host = "[" + host + "]";
    return std::string("postgresql://") + (PQuser(conn) ? PQuser(conn) : "") + "@" + host + ":" +
           (PQport(conn) ? PQport(conn) : "") + "/" + (PQdb(conn) ? PQdb(conn) : "");
}

} // namespace

PostgresStore::PostgresStore(std::string url, int connections, ErrorLog errorLog)
    : url_(std::move(url)), errorLog_(std::move(errorLog)) {
    try {
        for (int i = 0; i < std::max(1, connections); ++i)
            connections_.push_back(connect(url_));
        migrate(static_cast<PGconn*>(connections_.front()));
    } catch (...) {
        for (void* c : connections_)
            PQfinish(static_cast<PGconn*>(c));
        throw;
    }
    description_ = describeConnection(static_cast<PGconn*>(connections_.front()));
    for (void* c : connections_)
        threads_.emplace_back([this, c] {
            pthread_setname_np(pthread_self(), "sw-postgres");
            loop(c);
        });
}

PostgresStore::~PostgresStore() {
    stop();
}

void PostgresStore::read(Job job) {
    Work work{std::move(job), false};
    if (!queue_.push(work)) finish(work.job, false);
}

void PostgresStore::write(Job job) {
    Work work{std::move(job), true};
    if (!queue_.push(work)) finish(work.job, false);
}

void PostgresStore::stop() {
    if (stopped_) return;
    stopped_ = true;
    queue_.close();
    for (auto& t : threads_)
        t.join();
    threads_.clear();
    for (void* c : connections_)
        PQfinish(static_cast<PGconn*>(c));
    connections_.clear();
}

std::string PostgresStore::describe() const {
    return description_;
}

void PostgresStore::report(const std::string& message) const noexcept {
    try {
        if (errorLog_) errorLog_(message);
    } catch (...) {
    }
}

void PostgresStore::loop(void* connection) {
    auto* conn = static_cast<PGconn*>(connection);
    PostgresTransaction tx(conn);
    for (;;) {
        auto batch = queue_.take(1);
        if (batch.empty()) return;
        Work& work = batch.front();
        if (PQstatus(conn) != CONNECTION_OK) {
            PQreset(conn);
            tx.forgetStatements();
        }
        bool committed = false;
        try {
            tx.exec(work.write ? "BEGIN" : "BEGIN READ ONLY");
            work.job.run(tx);
            tx.exec("COMMIT");
            committed = true;
        } catch (const std::exception& e) {
            report(std::string(work.write ? "write" : "read") +
                   " transaction rolled back: " + e.what());
            PQclear(PQexec(conn, "ROLLBACK"));
        }
        finish(work.job, committed);
    }
}

} // namespace sw::store
