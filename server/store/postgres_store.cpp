#include "store/postgres_store.hpp"

#include "store/migrations.hpp"
#include "store/score_sql.hpp"
#include "store/stored_answers.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <poll.h>
#include <pthread.h>

namespace sw::store {

namespace {

using Clock = std::chrono::steady_clock;

// A result that is cleared when it goes out of scope.
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Waits until the connection's socket is ready for `events`; false past the deadline.
bool waitForSocket(PGconn* conn, short events, Clock::time_point deadline) {
    const int fd = PQsocket(conn);
    if (fd < 0) throw StoreError("postgresql: the connection has no socket");
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) throw StoreError("postgresql: poll failed");
    }
}

// One connection's statements, prepared on first use, and the transaction methods. Every
// statement is sent without blocking and its answer awaited until a deadline: libpq's own
// calls would wait for ever on a server that has stopped answering. A statement past its
// deadline marks the connection lost; the store then makes it again.
//
// Round trips are what a transaction mostly waits for, so the BEGIN and the writes whose
// answer nobody reads (the game row, the leaderboard, the session's last use) are held back
// and go out in one pipeline with the next statement that has to be answered, or with the
// COMMIT. A game action is then two round trips: BEGIN with the locking read, the writes with
// the COMMIT. A held-back write that fails fails the statement it went out with (or the
// COMMIT), so the transaction is still rolled back whole.
class PostgresTransaction final : public Transaction {
  public:
    PostgresTransaction(PGconn* conn, std::chrono::milliseconds answerTimeout)
        : conn_(conn), answerTimeout_(answerTimeout) {}

    // One statement in the simple protocol (it may hold several, as a migration does);
    // nothing may be held back.
    Result exec(const char* sql) {
        return roundTrip([&] { return PQsendQuery(conn_, sql); });
    }

    // Starts a job. A write's BEGIN goes out with its first statement. A read sends none:
    // each of its statements is a transaction of its own, which saves PostgreSQL a BEGIN
    // and a COMMIT (and the COMMIT's round trip) on every read; the reads that matter are
    // one statement, and a write checks again what a read worked out.
    void begin(bool write) {
        write_ = write;
        open_ = false;
        commitSent_ = false;
        lockedGame_ = -1;
        held_.clear();
    }
    // Sends what is held back with the COMMIT. A job that opened no transaction has nothing
    // to commit.
    void commit() {
        if (!open_) {
            if (!held_.empty()) pipeline();
            return;
        }
        held_.push_back({"COMMIT", {}});
        commitSent_ = true;
        open_ = false;
        Result r = pipeline();
        // COMMIT of a transaction that failed answers ROLLBACK, not an error.
        if (std::string_view(PQcmdStatus(r.get())) != "COMMIT" ||
            PQtransactionStatus(conn_) != PQTRANS_IDLE)
            throw StoreError("commit: the transaction was rolled back");
    }
    // The prepared statements are gone after a reconnect.
    void forgetStatements() {
        names_.clear();
        held_.clear();
    }
    // True once a statement went unanswered past its deadline: what the server did with it
    // is unknown, and the connection must not be used again.
    bool lost() const { return lost_; }
    // Whether this transaction's COMMIT went out: only then may the server have kept it
    // although the answer never came.
    bool commitSent() const { return commitSent_; }
    void found() { lost_ = false; }
    void setAnswerTimeout(std::chrono::milliseconds timeout) { answerTimeout_ = timeout; }
    // Ends a failed transaction on a connection that still answers. What was held back is
    // dropped; a transaction whose BEGIN never went out needs no ROLLBACK.
    void rollback() noexcept {
        held_.clear();
        open_ = false;
        if (lost_ || PQstatus(conn_) != CONNECTION_OK) return;
        const auto state = PQtransactionStatus(conn_);
        if (state != PQTRANS_INTRANS && state != PQTRANS_INERROR) return;
        try {
            exec("ROLLBACK");
        } catch (...) {
        }
    }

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

    void setPasswordHash(std::int64_t accountId, std::string_view passwordHash) override {
        query("UPDATE accounts SET password_hash = $1 WHERE id = $2",
              {std::string(passwordHash), std::to_string(accountId)});
    }

    void createSession(const SessionRow& s, int keepPerAccount) override {
        query("INSERT INTO sessions (id, account_id, pass_hash, created_ms, last_used_ms) "
              "VALUES ($1, $2, $3, $4, $5)",
              {s.id, std::to_string(s.accountId), s.passHash, std::to_string(s.createdMs),
               std::to_string(s.lastUsedMs)});
        const std::string beyond = "SELECT id FROM sessions WHERE account_id = $1 "
                                   "ORDER BY last_used_ms DESC, created_ms DESC OFFSET $2";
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
        hold("UPDATE sessions SET last_used_ms = $1 WHERE id = $2",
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

    std::optional<GameRow> loadGameRow(std::int64_t accountId, bool forUpdate) override {
        auto r = query(forUpdate ? "SELECT version, game, replies FROM games WHERE account_id = $1 "
                                   "FOR UPDATE"
                                 : "SELECT version, game, replies FROM games WHERE account_id = $1",
                       {std::to_string(accountId)});
        if (PQntuples(r.get()) == 0) return std::nullopt;
        GameRow row;
        row.version = integer(r, 0, 0);
        if (!PQgetisnull(r.get(), 0, 1)) row.game = text(r, 0, 1);
        row.answers = text(r, 0, 2);
        return row;
    }
    // A row this transaction has locked is there until it ends: a plain UPDATE, which costs
    // PostgreSQL less than an upsert's insert attempt on the key first.
    void saveGameRow(std::int64_t accountId, const std::optional<std::string>& encoded,
                     std::string_view answers, std::int64_t nowMs) override {
        if (accountId == lockedGame_) {
            hold("UPDATE games SET game = $2, replies = $3, updated_ms = $4, "
                 "version = version + 1 WHERE account_id = $1",
                 {std::to_string(accountId), encoded, std::string(answers), std::to_string(nowMs)});
            return;
        }
        hold("INSERT INTO games (account_id, game, replies, updated_ms) VALUES ($1, $2, $3, $4) "
             "ON CONFLICT (account_id) DO UPDATE SET game = excluded.game, "
             "replies = excluded.replies, updated_ms = excluded.updated_ms, "
             "version = games.version + 1",
             {std::to_string(accountId), encoded, std::string(answers), std::to_string(nowMs)});
    }

    // The write of a plan, as the first thing a write job does, is one statement and its own
    // transaction: the game row is written only at the version the plan was made on and
    // while the session is there, and the leaderboard, the run and the session's last use
    // only with it. A plan with two runs (a new game that gives one up) is rare and takes
    // the long way.
    bool saveGameRowAt(const GameWrite& w) override {
        if (!write_ || open_ || !held_.empty() || w.runs.size() > 1)
            return Transaction::saveGameRowAt(w);
        ensureOpen();
        held_.push_back(planStatement(w));
        // Sent, it may have been kept although no answer comes.
        commitSent_ = true;
        return planWritten(pipeline(), w);
    }
    // Several plans' writes (none with two runs) in one transaction of one round trip:
    // whether each was written. Written in the order of their accounts, so that two such
    // transactions never wait for each other's rows crosswise.
    std::vector<bool> saveGameRowsAt(const std::vector<const GameWrite*>& plans) {
        ensureOpen();
        std::vector<std::size_t> order(plans.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return plans[x]->accountId < plans[y]->accountId;
        });
        held_.clear();
        held_.push_back({"BEGIN", {}});
        for (const std::size_t i : order)
            held_.push_back(planStatement(*plans[i]));
        held_.push_back({"COMMIT", {}});
        commitSent_ = true;
        std::vector<Result> answers;
        Result end = pipeline(&answers);
        if (std::string_view(PQcmdStatus(end.get())) != "COMMIT" ||
            PQtransactionStatus(conn_) != PQTRANS_IDLE || answers.size() != plans.size() + 1)
            throw StoreError("commit: the transaction was rolled back");
        std::vector<bool> written(plans.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            written[order[k]] = planWritten(answers[k + 1], *plans[order[k]]);
        return written;
    }

    // One read: the session, its account and the account's game row with the answers kept
    // in it. The game row is locked with `forUpdate`; it is joined, not outer-joined (a
    // lock cannot take the nullable side of an outer join), as every account has one from
    // its creation on. Should one lack it, the reads one by one tell a missing game row
    // from a missing session.
    // Without the answers, their column (compressed and kept apart when long) is not read.
    std::optional<SessionGame> loadSessionGame(std::string_view sessionId, bool forUpdate,
                                               bool withAnswers = true) override {
        static const std::string select =
            "SELECT s.id, s.account_id, s.pass_hash, s.created_ms, s.last_used_ms, a.name, "
            "g.version, g.game, g.replies FROM sessions s JOIN accounts a ON a.id = s.account_id "
            "JOIN games g ON g.account_id = s.account_id WHERE s.id = $1";
        static const std::string locking = select + " FOR UPDATE OF g";
        static const std::string bare =
            "SELECT s.id, s.account_id, s.pass_hash, s.created_ms, s.last_used_ms, a.name, "
            "g.version, g.game, '' FROM sessions s JOIN accounts a ON a.id = s.account_id "
            "JOIN games g ON g.account_id = s.account_id WHERE s.id = $1";
        static const std::string bareLocking = bare + " FOR UPDATE OF g";
        const std::string& sql =
            withAnswers ? (forUpdate ? locking : select) : (forUpdate ? bareLocking : bare);
        auto r = query(sql, {std::string(sessionId)});
        if (PQntuples(r.get()) == 0) return Transaction::loadSessionGame(sessionId, forUpdate);
        SessionGame found{SessionRow{text(r, 0, 0), integer(r, 0, 1), text(r, 0, 2),
                                     integer(r, 0, 3), integer(r, 0, 4)},
                          text(r, 0, 5), GameRow{}};
        found.game->version = integer(r, 0, 6);
        if (!PQgetisnull(r.get(), 0, 7)) found.game->game = text(r, 0, 7);
        found.game->answers = text(r, 0, 8);
        if (forUpdate) lockedGame_ = found.session.accountId;
        return found;
    }

    // One read where the default takes two; a session whose account lacks its game row is
    // told from a missing session by the reads one by one.
    std::optional<std::int64_t> sessionGameVersion(std::string_view sessionId,
                                                   bool forUpdate) override {
        static const std::string select = "SELECT g.account_id, g.version FROM sessions s JOIN "
                                          "games g ON g.account_id = s.account_id WHERE s.id = $1";
        static const std::string locking = select + " FOR UPDATE OF g";
        auto r = query(forUpdate ? locking : select, {std::string(sessionId)});
        if (PQntuples(r.get()) == 0) return Transaction::sessionGameVersion(sessionId, forUpdate);
        if (forUpdate) lockedGame_ = integer(r, 0, 0);
        return integer(r, 0, 1);
    }

    std::optional<std::string> findReply(std::string_view sessionId,
                                         std::string_view requestId) override {
        auto r = query("SELECT g.replies FROM sessions s JOIN games g "
                       "ON g.account_id = s.account_id WHERE s.id = $1",
                       {std::string(sessionId)});
        if (PQntuples(r.get()) == 0) return std::nullopt;
        return findStoredAnswer(text(r, 0, 0), sessionId, requestId, 0);
    }
    void saveReply(std::string_view sessionId, std::string_view requestId, std::string_view answer,
                   std::int64_t nowMs, int keepPerSession) override {
        auto r = query("SELECT g.account_id, g.replies FROM sessions s JOIN games g "
                       "ON g.account_id = s.account_id WHERE s.id = $1 FOR UPDATE OF g",
                       {std::string(sessionId)});
        if (PQntuples(r.get()) == 0) return;
        const int keep = keepPerSession < 1 ? 1 : keepPerSession;
        query("UPDATE games SET replies = $1 WHERE account_id = $2",
              {addStoredAnswer(text(r, 0, 1), sessionId, requestId, answer, nowMs, keep, 2 * keep),
               text(r, 0, 0)});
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

    // The lock is a transaction's advisory lock on the network's name: every server
    // sharing the database counts that network's registrations one after the other.
    RegistrationCounts countRegistrations(std::string_view address, std::string_view prefix,
                                          std::int64_t sinceMs, bool lock) override {
        if (lock)
            query("SELECT pg_advisory_xact_lock(hashtextextended($1, 7411))",
                  {std::string(prefix)});
        auto r = query("SELECT count(*) FILTER (WHERE address = $1), count(*) FROM registrations "
                       "WHERE prefix = $2 AND at_ms >= $3",
                       {std::string(address), std::string(prefix), std::to_string(sinceMs)});
        return {static_cast<int>(integer(r, 0, 0)), static_cast<int>(integer(r, 0, 1))};
    }
    void addRegistration(std::string_view address, std::string_view prefix,
                         std::int64_t nowMs) override {
        query("INSERT INTO registrations (address, prefix, at_ms) VALUES ($1, $2, $3)",
              {std::string(address), std::string(prefix), std::to_string(nowMs)});
    }

    int prune(std::int64_t sessionsBeforeMs, std::int64_t repliesBeforeMs,
              std::int64_t failuresBeforeMs, std::int64_t registrationsBeforeMs,
              int limit) override {
        const std::string rows = std::to_string(limit);
        (void)repliesBeforeMs;
        int removed = changed(query("DELETE FROM sessions WHERE ctid = ANY (ARRAY(SELECT ctid FROM "
                                    "sessions WHERE last_used_ms < $1 LIMIT $2))",
                                    {std::to_string(sessionsBeforeMs), rows}));
        removed += changed(query("DELETE FROM login_failures WHERE ctid = ANY (ARRAY(SELECT ctid "
                                 "FROM login_failures WHERE at_ms < $1 LIMIT $2))",
                                 {std::to_string(failuresBeforeMs), rows}));
        removed += changed(query("DELETE FROM registrations WHERE ctid = ANY (ARRAY(SELECT ctid "
                                 "FROM registrations WHERE at_ms < $1 LIMIT $2))",
                                 {std::to_string(registrationsBeforeMs), rows}));
        return removed;
    }

    void ping() override { query("SELECT max(version) FROM schema_version", {}); }

    void recordScore(std::int64_t accountId, const ScoreUpdate& update,
                     std::int64_t nowMs) override {
        const bool best = update.arrival && update.worth;
        const auto number = [](std::int64_t n) { return std::optional(std::to_string(n)); };
        const std::optional<std::string> none;
        hold(scoreUpsert("$1, $2, $3, $4, $5, $6, $7"),
             {std::to_string(accountId), best ? number(*update.worth) : none,
              best ? number(update.trips) : none, best ? number(nowMs) : none,
              update.worth ? number(*update.worth) : none,
              update.worth ? number(update.trips) : none, std::to_string(nowMs)});
    }
    std::vector<ScoreRow> topScores(int limit) override {
        auto r = query(topScoresQuery("$1"), {std::to_string(limit)});
        std::vector<ScoreRow> rows;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            ScoreRow row{text(r, i, 0),    integer(r, i, 1), integer(r, i, 2),
                         integer(r, i, 3), std::nullopt,     0};
            if (!PQgetisnull(r.get(), i, 4)) {
                row.currentWorth = integer(r, i, 4);
                row.currentTrips = integer(r, i, 5);
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    bool hasRun(std::int64_t accountId, std::int64_t day) override {
        auto r = query(runExists("$1", "$2"), {std::to_string(accountId), std::to_string(day)});
        return PQntuples(r.get()) > 0;
    }
    void recordRun(std::int64_t accountId, const RunUpdate& run, std::int64_t nowMs) override {
        hold(runUpsert("$1, $2, $3, $4, $5, $6"),
             {std::to_string(accountId), std::to_string(run.day), std::to_string(run.worth),
              std::to_string(run.trips), std::to_string(run.ended), std::to_string(nowMs)});
    }
    // The three boards are read from one snapshot, so that a run that ends meanwhile is on
    // all of them as ended or on none.
    Boards readBoards(std::int64_t day, int limit) override {
        openTogether();
        const auto rows = [&](const std::string& sql, const Params& params, bool playing) {
            auto r = query(sql, params);
            std::vector<RunRow> out;
            for (int i = 0; i < PQntuples(r.get()); ++i) {
                RunRow row{text(r, i, 0),
                           integer(r, i, 1),
                           integer(r, i, 2),
                           integer(r, i, 3),
                           static_cast<int>(integer(r, i, 4)),
                           std::nullopt,
                           0};
                if (playing && !PQgetisnull(r.get(), i, 5)) {
                    row.playingTrips = integer(r, i, 5);
                    row.playingWorth = integer(r, i, 6);
                }
                out.push_back(std::move(row));
            }
            return out;
        };
        const std::string n = std::to_string(limit);
        Boards boards;
        boards.best = rows(bestRunsQuery("$1"), {n}, false);
        boards.accounts = rows(accountRunsQuery("$1"), {n}, true);
        boards.day = rows(dayRunsQuery("$2", "$1"), {n, std::to_string(day)}, false);
        return boards;
    }

  private:
    // The account whose game row this transaction holds locked (FOR UPDATE), or -1.
    std::int64_t lockedGame_ = -1;
    bool write_ = false; // the job may write
    bool open_ = false;  // a BEGIN went out (or is held) and no COMMIT yet
    using Params = std::vector<std::optional<std::string>>;
    struct Statement {
        std::string sql;
        Params params;
    };

    // Before a statement that goes out with its commit: a connection that PostgreSQL closed
    // while it idled (a restart) has that end waiting to be read, and is found closed here,
    // so that the job runs again on a new one, as it does when its first statement finds
    // the connection closed. Closed while the statement is under way, the outcome is
    // unknown and the job fails.
    void ensureOpen() {
        if (lost_ || PQstatus(conn_) != CONNECTION_OK)
            throw StoreError("sql: no connection to postgresql");
        pollfd p{PQsocket(conn_), POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (!PQconsumeInput(conn_) || PQstatus(conn_) != CONNECTION_OK))
            throw StoreError(std::string("sql: ") + PQerrorMessage(conn_));
    }

    // A plan's write as one statement: a plain UPDATE, or with anything beside the game row
    // an UPDATE in a WITH whose other parts write only when it did, and count what it wrote.
    static bool planAlone(const GameWrite& w) { return !w.score && w.runs.empty() && !w.touch; }
    static bool planWritten(const Result& r, const GameWrite& w) {
        return planAlone(w) ? changed(r) > 0 : integer(r, 0, 0) > 0;
    }
    // The statement of each shape of plan (with the session's last use, the leaderboard,
    // a run), made once. Parameters: account, game, answers, now, version, session, then the
    // leaderboard's five (as recordScore()) and the run's four (as recordRun()).
    static std::string planSql(bool touch, bool score, bool run) {
        std::string sql = "UPDATE games SET game = $2, replies = $3, updated_ms = $4, "
                          "version = version + 1 WHERE account_id = $1 AND version = $5 AND "
                          "EXISTS (SELECT 1 FROM sessions WHERE id = $6 AND account_id = $1)";
        if (!touch && !score && !run) return sql;
        sql = "WITH g AS (" + sql + " RETURNING account_id)";
        int next = 6;
        // Typed: PostgreSQL takes a parameter in a SELECT's list for text otherwise.
        const auto param = [&](const char* type = "::bigint") {
            return "$" + std::to_string(++next) + type;
        };
        if (touch)
            sql += ", t AS (UPDATE sessions SET last_used_ms = $4 WHERE id = $6 AND "
                   "EXISTS (SELECT 1 FROM g))";
        if (score) {
            std::string values = "account_id";
            for (int i = 0; i < 5; ++i)
                values += ", " + param();
            sql += ", s AS (" + scoreUpsert(values + ", $4::bigint", "g") + ")";
        }
        if (run) {
            std::string values = "account_id";
            for (int i = 0; i < 3; ++i)
                values += ", " + param();
            values += ", " + param("::integer") + ", $4::bigint";
            sql += ", r AS (" + runUpsert(values, "g") + ")";
        }
        return sql + " SELECT count(*) FROM g";
    }
    static Statement planStatement(const GameWrite& w) {
        static const std::array<std::string, 8> shapes = [] {
            std::array<std::string, 8> all;
            for (int i = 0; i < 8; ++i)
                all[i] = planSql(i & 1, i & 2, i & 4);
            return all;
        }();
        Params params{std::to_string(w.accountId), w.game,     w.answers, std::to_string(w.nowMs),
                      std::to_string(w.version),   w.sessionId};
        if (w.score) {
            const auto& u = *w.score;
            const bool best = u.arrival && u.worth;
            const auto number = [](std::int64_t n) { return std::optional(std::to_string(n)); };
            const std::optional<std::string> none;
            for (auto value : {best ? number(*u.worth) : none, best ? number(u.trips) : none,
                               best ? number(w.nowMs) : none, u.worth ? number(*u.worth) : none,
                               u.worth ? number(u.trips) : none})
                params.push_back(std::move(value));
        }
        for (const auto& run : w.runs)
            for (const std::int64_t n :
                 {run.day, run.worth, run.trips, static_cast<std::int64_t>(run.ended)})
                params.push_back(std::to_string(n));
        const int shape = (w.touch ? 1 : 0) | (w.score ? 2 : 0) | (w.runs.empty() ? 0 : 4);
        return {shapes[shape], std::move(params)};
    }

    // Parameters go separately from the SQL text, as text; nullopt is NULL. The statement
    // goes out with what is held back, and its answer is returned.
    Result query(const std::string& sql, const Params& params) {
        open();
        held_.push_back({sql, params});
        return pipeline();
    }
    // A write whose answer is not read: it goes out with the next statement.
    void hold(const std::string& sql, const Params& params) {
        open();
        held_.push_back({sql, params});
    }
    // A write job's first statement goes out after a BEGIN.
    void open() {
        if (write_) openTogether();
    }
    // What follows is one transaction, in a read too.
    void openTogether() {
        if (open_) return;
        held_.push_back({write_ ? "BEGIN" : "BEGIN READ ONLY", {}});
        open_ = true;
    }

    // Sends the held-back statements (each prepared first on its first use) in one pipeline
    // and reads all their answers; returns the last one's, or throws StoreError with the
    // first error's message. After an error the server skips the rest up to the sync, and
    // the pipeline is read to its end so that the connection can roll back. The deadline
    // runs anew with every answer that comes.
    // With `each`, the answers of the statements before the last are kept there, in order.
    Result pipeline(std::vector<Result>* each = nullptr) {
        std::vector<Statement> batch;
        batch.swap(held_);
        if (lost_ || PQstatus(conn_) != CONNECTION_OK)
            throw StoreError("sql: no connection to postgresql");
        if (PQenterPipelineMode(conn_) != 1)
            throw StoreError(std::string("sql: ") + PQerrorMessage(conn_));
        // What each answer in the pipeline belongs to: a statement (index into the batch),
        // or the preparing of a statement's SQL (its name, forgotten unless it succeeds).
        struct Expected {
            std::size_t statement;
            std::string prepared;
        };
        std::vector<Expected> expected;
        const auto fail = [&](const char* what) {
            lost_ = true; // the pipeline is in an unknown state: the connection is made again
            throw StoreError(std::string(what) + ": " + PQerrorMessage(conn_));
        };
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const Statement& st = batch[i];
            auto it = names_.find(st.sql);
            if (it == names_.end()) {
                // Appended rather than "s" + number: GCC 12 warns falsely on the latter at -O2.
                std::string name = std::to_string(nextName_++);
                name.insert(0, 1, 's');
                if (!PQsendPrepare(conn_, name.c_str(), st.sql.c_str(), 0, nullptr))
                    fail("prepare");
                it = names_.emplace(st.sql, name).first;
                expected.push_back({i, name});
            }
            std::vector<const char*> values;
            for (const auto& p : st.params)
                values.push_back(p ? p->c_str() : nullptr);
            if (!PQsendQueryPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()),
                                     values.data(), nullptr, nullptr, 0))
                fail("sql");
            expected.push_back({i, {}});
        }
        if (!PQpipelineSync(conn_)) fail("sql");
        auto deadline = Clock::now() + answerTimeout_;
        for (;;) {
            const int flushed = PQflush(conn_);
            if (flushed == 0) break;
            if (flushed < 0) fail("sql");
            awaitSocket(POLLIN | POLLOUT, deadline, "sql");
            if (!PQconsumeInput(conn_)) fail("sql");
        }
        // The next result, waiting for it until the deadline.
        const auto next = [&]() {
            while (PQisBusy(conn_)) {
                awaitSocket(POLLIN, deadline, "sql");
                if (!PQconsumeInput(conn_)) fail("sql");
            }
            return Result(PQgetResult(conn_), &PQclear);
        };
        Result last(nullptr, &PQclear);
        std::string error;
        for (const Expected& e : expected) {
            bool good = true;
            for (;;) {
                Result r = next();
                if (!r) break; // the end of this statement's answers
                deadline = Clock::now() + answerTimeout_;
                const auto s = PQresultStatus(r.get());
                if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) {
                    if (!e.prepared.empty()) continue;
                    if (e.statement + 1 == batch.size())
                        last = std::move(r);
                    else if (each)
                        each->push_back(std::move(r));
                    continue;
                }
                good = false;
                if (s == PGRES_PIPELINE_ABORTED || !error.empty()) continue;
                const char* message = PQresultErrorMessage(r.get());
                error = message && *message ? message : PQerrorMessage(conn_);
                if (error.empty()) error = "unexpected result";
            }
            if (!good && !e.prepared.empty()) names_.erase(batch[e.statement].sql);
        }
        Result sync = next();
        if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC)
            fail("sql: the pipeline's end is missing");
        if (PQexitPipelineMode(conn_) != 1) fail("sql");
        if (!error.empty()) throw StoreError("sql: " + error);
        if (!last) throw StoreError("sql: no result");
        return last;
    }

    // Sends one statement (`send` is a PQsend… call) and reads its results to the end;
    // the last one, or StoreError with the first error's message.
    template <class Send> Result roundTrip(Send send, const char* what = "sql") {
        if (lost_ || PQstatus(conn_) != CONNECTION_OK)
            throw StoreError(std::string(what) + ": no connection to postgresql");
        const auto deadline = Clock::now() + answerTimeout_;
        if (!send()) throw StoreError(std::string(what) + ": " + PQerrorMessage(conn_));
        for (;;) {
            const int flushed = PQflush(conn_);
            if (flushed == 0) break;
            if (flushed < 0) throw StoreError(std::string(what) + ": " + PQerrorMessage(conn_));
            awaitSocket(POLLIN | POLLOUT, deadline, what);
            if (!PQconsumeInput(conn_))
                throw StoreError(std::string(what) + ": " + PQerrorMessage(conn_));
        }
        Result last(nullptr, &PQclear);
        std::string error;
        for (;;) {
            if (PQisBusy(conn_)) {
                awaitSocket(POLLIN, deadline, what);
                if (!PQconsumeInput(conn_))
                    throw StoreError(std::string(what) + ": " + PQerrorMessage(conn_));
                continue;
            }
            Result r(PQgetResult(conn_), &PQclear);
            if (!r) break;
            const auto s = PQresultStatus(r.get());
            if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && error.empty()) {
                const char* message = PQresultErrorMessage(r.get());
                error = message && *message ? message : PQerrorMessage(conn_);
                if (error.empty()) error = "unexpected result";
            }
            last = std::move(r);
        }
        if (!error.empty()) throw StoreError(std::string(what) + ": " + error);
        if (!last) throw StoreError(std::string(what) + ": no result");
        return last;
    }
    void awaitSocket(short events, Clock::time_point deadline, const char* what) {
        if (waitForSocket(conn_, events, deadline)) return;
        lost_ = true;
        throw StoreError(std::string(what) + ": postgresql did not answer within " +
                         std::to_string(answerTimeout_.count()) + " ms; the connection is dropped");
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
    std::chrono::milliseconds answerTimeout_;
    bool lost_ = false;
    bool commitSent_ = false;
    std::map<std::string, std::string, std::less<>> names_;
    std::size_t nextName_ = 0;
    std::vector<Statement> held_; // sent with the next statement that is answered
};

// The connect_timeout comes first, so that one in the URL itself wins.
PGconn* connect(const std::string& url, const PostgresTimeouts& timeouts) {
    const std::string seconds = std::to_string(std::max(2, timeouts.connectSeconds));
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {seconds.c_str(), url.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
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

// What every connection (and every one made again) is set to: statements the server
// itself cancels past the time-out, and sends that never block.
void prepareSession(PGconn* conn, PostgresTransaction& tx, const PostgresTimeouts& timeouts) {
    if (PQsetnonblocking(conn, 1) != 0)
        throw StoreError(std::string("postgresql: ") + PQerrorMessage(conn));
    tx.exec(("SET statement_timeout = " + std::to_string(timeouts.statement.count())).c_str());
    // A game row with its kept answers is past the size PostgreSQL compresses at; lz4 costs
    // a fraction of the default's time at every write. A server built without it keeps the
    // default.
    try {
        tx.exec("SET default_toast_compression = lz4");
    } catch (const StoreError&) {
    }
}

// A migration may rewrite a large table: it runs without the statement time-out, and the
// client waits this long for each of its statements.
constexpr std::chrono::minutes migrationTimeout{10};

void migrate(PGconn* conn, const PostgresTimeouts& timeouts) {
    PostgresTransaction tx(conn, timeouts.answer);
    prepareSession(conn, tx, timeouts);
    tx.setAnswerTimeout(migrationTimeout);
    tx.exec("BEGIN");
    try {
        tx.exec("SET LOCAL statement_timeout = 0");
        // Several servers may start at once; one migrates, the others wait for it.
        tx.exec("SELECT pg_advisory_xact_lock(7305262)");
        tx.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        Result r = tx.exec("SELECT coalesce(max(version), 0) FROM schema_version");
        const std::size_t version = std::stoul(PQgetvalue(r.get(), 0, 0));
        const auto steps = postgresMigrations();
        for (std::size_t i = version; i < steps.size(); ++i) {
            tx.exec(steps[i].c_str());
            tx.exec(("INSERT INTO schema_version (version) VALUES (" + std::to_string(i + 1) + ")")
                        .c_str());
        }
        tx.exec("COMMIT");
    } catch (...) {
        tx.rollback();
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

PostgresStore::PostgresStore(std::string url, int connections, ErrorLog errorLog,
                             PostgresTimeouts timeouts)
    : url_(std::move(url)), timeouts_(timeouts), errorLog_(std::move(errorLog)) {
    try {
        for (int i = 0; i < std::max(1, connections); ++i)
            connections_.push_back(connect(url_, timeouts_));
        migrate(static_cast<PGconn*>(connections_.front()), timeouts_);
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
    Work work{std::move(job), false, nullptr, {}};
    if (!queue_.push(work)) finish(work.job, false);
}

void PostgresStore::write(Job job) {
    Work work{std::move(job), true, nullptr, {}};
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
    PostgresTransaction tx(conn, timeouts_.answer);
    bool fresh = true; // the constructor made the connection; it is set up below
    // A connection that broke or stopped answering is made again (within the connect
    // time-out) before the next job; the job fails when that cannot be done.
    // A connection made at the start and never used until PostgreSQL restarted is found
    // closed only as it is set up: it is made again once more at once.
    const auto ready = [&] {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (tx.lost() || PQstatus(conn) != CONNECTION_OK) {
                PQreset(conn);
                tx.forgetStatements();
                tx.found();
                fresh = true;
                if (PQstatus(conn) != CONNECTION_OK)
                    report(std::string("postgresql: cannot connect again: ") +
                           PQerrorMessage(conn));
            }
            if (!fresh || PQstatus(conn) != CONNECTION_OK) break; // or no database
            try {
                prepareSession(conn, tx, timeouts_);
                fresh = false;
            } catch (const std::exception& e) {
                report(e.what());
            }
            if (!fresh || PQstatus(conn) == CONNECTION_OK) break;
        }
        return !fresh;
    };
    // One job in a transaction of its own (or, for a plan whose row moved on, two).
    const auto runAlone = [&](Work& work) {
        bool committed = false;
        // A connection found closed (PostgreSQL restarted while the pool idled: every pooled
        // connection is dead without knowing it) fails the job; when its COMMIT had not gone
        // out, the server kept nothing of it, and it runs once more on a connection made
        // again. One that merely went unanswered (the connection still open) is not.
        for (int attempt = 0; attempt < 2 && !committed; ++attempt) {
            try {
                if (!ready()) throw StoreError("the connection is not ready");
                tx.begin(work.write);
                work.job.run(tx);
                tx.commit();
                committed = true;
            } catch (const std::exception& e) {
                const bool closed = PQstatus(conn) != CONNECTION_OK && !tx.commitSent() && !fresh;
                tx.rollback();
                if (attempt == 0 && closed) {
                    report(std::string("postgresql: the connection was closed (") + e.what() +
                           "); the transaction runs again on a new one");
                    continue;
                }
                report(std::string(work.write ? "write" : "read") +
                       " transaction rolled back: " + e.what());
                break;
            }
        }
        finish(work.job, committed);
    };
    // Plans queued together: their writes share one transaction and one commit. A plan whose
    // row moved on runs its `otherwise` alone. When the shared transaction fails, each runs
    // alone, unless its COMMIT went out on a connection that then broke: whether it was
    // kept is unknown, and every job of it fails as a single one would.
    const auto runPlans = [&](std::vector<Work>& plans) {
        std::vector<const GameWrite*> writes;
        for (const Work& w : plans)
            writes.push_back(w.plan.get());
        std::vector<bool> written;
        try {
            if (!ready()) throw StoreError("the connection is not ready");
            tx.begin(true);
            written = tx.saveGameRowsAt(writes);
        } catch (const std::exception& e) {
            const bool unknown = tx.commitSent() && (tx.lost() || PQstatus(conn) != CONNECTION_OK);
            tx.rollback();
            if (unknown) {
                report(std::string("write transaction of ") + std::to_string(plans.size()) +
                       " plans lost its connection: " + e.what());
                for (Work& w : plans)
                    finish(w.job, false);
                return;
            }
            for (Work& w : plans)
                runAlone(w);
            return;
        }
        for (std::size_t i = 0; i < plans.size(); ++i) {
            if (written[i]) {
                finish(plans[i].job, true);
                continue;
            }
            Work again{{plans[i].otherwise, std::move(plans[i].job.done)}, true, nullptr, {}};
            runAlone(again);
        }
    };
    for (;;) {
        auto batch =
            queue_.take(maxPlans, planLook, [](const Work& w) { return w.plan != nullptr; });
        if (batch.empty()) return;
        if (batch.size() > 1)
            runPlans(batch);
        else
            runAlone(batch.front());
    }
}

void PostgresStore::writePlan(GameWrite plan, std::function<void(Transaction&)> otherwise,
                              std::function<void(bool committed)> done) {
    // A plan with two runs is written the long way, in a transaction of its own.
    if (plan.runs.size() > 1)
        return Store::writePlan(std::move(plan), std::move(otherwise), std::move(done));
    auto kept = std::make_shared<const GameWrite>(std::move(plan));
    Work work{{[kept, otherwise](Transaction& tx) {
                   if (!tx.saveGameRowAt(*kept)) otherwise(tx);
               },
               std::move(done)},
              true,
              kept,
              otherwise};
    if (!queue_.push(work)) finish(work.job, false);
}

} // namespace sw::store
