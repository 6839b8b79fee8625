/*
 * Carries out the store's reads and writes of accounts, sessions, games, kept answers, login
 * limits, registrations, scores and runs as SQL on a connection it is handed. A method takes its
 * prepared statement from a cache, binds values by position, then steps it for rows or runs it for
 * the number of rows changed. No method begins or commits: the caller does so around its calls, as
 * the writer loop does with a savepoint per job, and ends each unit of work with resetAll(). The
 * cache, the list of used statements and the packing buffer are shared by the methods without a
 * lock, so one thread at a time may use an object.
 */
#pragma once
// The store's transaction on one SQLite connection: the writer's or a reader's.

#include "store/score_sql.hpp"
#include "store/sqlite_packed.hpp"
#include "store/sqlite_statement.hpp"
#include "store/stored_answers.hpp"

#include <memory>
#include <unordered_map>
#include <vector>

namespace sw::store::sqlite {

// The transaction's methods on one connection, with the connection's statements cached.
class SqliteTransaction final : public Transaction {
  public:
    // Nothing is prepared here. Each statement is prepared when its method first runs, so an error
    // in the SQL or a missing table shows at that call and not at construction.
    explicit SqliteTransaction(sqlite3* db) : db_(db) {}

    // The conflict clause in createAccount needs name_key to be unique, so at most one row can
    // match. The key must be formed the same way here as it was there, because the text is
    // compared as given.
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
        // A taken name_key makes the insert do nothing and change 0 rows, which is how a duplicate
        // is reported. This test must come before the rowid is read: after a skipped insert SQLite
        // still returns the rowid of some earlier one.
        if (added == 0) return std::nullopt;
        // Read before the next insert, which can replace the connection's last rowid.
        const std::int64_t id = sqlite3_last_insert_rowid(db_);
        // The account gets its games row at once, with a NULL game. A later saveGameRow then finds
        // a row to update, and loadGameRow can tell an account without a game from one without a
        // row.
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
        // Keeps the most recently used sessions of the account and deletes the rest. LIMIT -1
        // means no limit and OFFSET skips the ones to keep: with keepPerAccount 3 and five
        // sessions, the two least recently used go. The new session is already in the table and
        // counts as one of the three, and a keepPerAccount of 0 would delete it too. Equal
        // last_used_ms values are settled by the later created_ms.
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
        // The id is the only condition: neither age nor pass_hash is checked here, so that is left
        // to the caller.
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
        // A missing row and a row whose game is NULL give the same empty result. A caller that
        // must tell them apart uses loadGameRow, or gameVersion with its -1.
        if (!s.step() || s.isNull(0)) return std::nullopt;
        return s.text(0);
    }
    std::int64_t gameVersion(std::int64_t accountId, bool) override {
        auto& s =
            statement("SELECT version FROM games WHERE account_id = ?").start().bind(accountId);
        // -1 stands for an account without a games row, the same value sessionGameVersion uses, so
        // results of the two can be compared directly.
        return s.step() ? s.integer(0) : -1;
    }
    void saveGame(std::int64_t accountId, const std::optional<std::string>& encoded,
                  std::int64_t nowMs) override {
        // The update branch raises the version by one, so a reader that remembers version 7 sees 8
        // and knows that its copy is old. The replies column is not named, so kept answers survive
        // this call, unlike saveGameRow, which replaces them.
        statement("INSERT INTO games (account_id, game, updated_ms) VALUES (?, ?, ?) "
                  "ON CONFLICT (account_id) DO UPDATE SET game = excluded.game, "
                  "updated_ms = excluded.updated_ms, version = games.version + 1")
            .start()
            .bind(accountId)
            .bindOrNull(encoded)
            .bind(nowMs)
            .run();
    }

    std::optional<GameRow> loadGameRow(std::int64_t accountId, bool) override {
        auto& s = statement("SELECT version, game, replies FROM games WHERE account_id = ?")
                      .start()
                      .bind(accountId);
        if (!s.step()) return std::nullopt;
        GameRow row;
        row.version = s.integer(0);
        // A NULL game leaves row.game empty while the version and the answers are still filled in,
        // so answers can be kept for an account that has no game.
        if (!s.isNull(1)) row.game = s.text(1);
        row.answers = unpackAnswers(s.handle(), 2);
        return row;
    }
    // `answers` as packed by the thread that asked (the one writer has enough to do): a game
    // row written with exactly these answers binds `packed`. Null forgets them.
    void usePacked(const std::string* answers, const std::string* packed) {
        // Only addresses are kept, so both strings must stay alive and unchanged until the row is
        // written or usePacked is called again. The match in bindAnswers is by address: an equal
        // text in another buffer is packed anew.
        prepackedFor_ = answers ? answers->data() : nullptr;
        prepacked_ = answers ? packed : nullptr;
    }
    void saveGameRow(std::int64_t accountId, const std::optional<std::string>& encoded,
                     std::string_view answers, std::int64_t nowMs) override {
        auto& s = statement("UPDATE games SET game = ?, replies = ?, updated_ms = ?, "
                            "version = version + 1 WHERE account_id = ?")
                      .start()
                      .bindOrNull(encoded);
        // The order of the binds follows the question marks: game, replies, updated_ms, then the
        // account. A changed row ends the call; 0 changed rows means that the account has no games
        // row, and the insert below makes it.
        if (bindAnswers(s, answers).bind(nowMs).bind(accountId).run() > 0) return;
        // Only an account made outside the store's own createAccount lacks its row.
        auto& insert = statement("INSERT INTO games (account_id, game, replies, updated_ms) "
                                 "VALUES (?, ?, ?, ?)")
                           .start()
                           .bind(accountId)
                           .bindOrNull(encoded);
        // The answers are bound a second time because this is another statement with its own
        // parameters. The version is not named, so a new row starts at the column's default.
        bindAnswers(insert, answers).bind(nowMs).run();
    }

    // Without the answers the row's later pages (the answers are its last column, and
    // most of it) are not read at all.
    std::optional<SessionGame> loadSessionGame(std::string_view sessionId, bool,
                                               bool withAnswers = true) override {
        // Both texts return ten columns in the same order, so the indexes below hold for either;
        // the '' takes the place of the replies in column 8. A column added to one must be added
        // to the other. The two literals have different addresses and so are cached as two
        // statements.
        auto& s = statement(withAnswers
                                ? "SELECT s.id, s.account_id, s.pass_hash, s.created_ms, "
                                  "s.last_used_ms, a.name, g.version, g.game, g.replies, "
                                  "g.account_id IS NOT NULL FROM sessions s "
                                  "JOIN accounts a ON a.id = s.account_id "
                                  "LEFT JOIN games g ON g.account_id = s.account_id WHERE s.id = ?"
                                : "SELECT s.id, s.account_id, s.pass_hash, s.created_ms, "
                                  "s.last_used_ms, a.name, g.version, g.game, '', "
                                  "g.account_id IS NOT NULL FROM sessions s "
                                  "JOIN accounts a ON a.id = s.account_id "
                                  "LEFT JOIN games g ON g.account_id = s.account_id WHERE s.id = ?")
                      .start()
                      .bind(sessionId);
        if (!s.step()) return std::nullopt;
        SessionGame found{
            SessionRow{s.text(0), s.integer(1), s.text(2), s.integer(3), s.integer(4)}, s.text(5),
            std::nullopt};
        // Column 9 tells whether the LEFT JOIN found a games row. Testing the game column would
        // not do, since an existing row may hold a NULL game: that case gives a GameRow with a
        // version and no game, while a missing row leaves found.game empty.
        if (s.integer(9) != 0) {
            GameRow row;
            row.version = s.integer(6);
            if (!s.isNull(7)) row.game = s.text(7);
            row.answers = unpackAnswers(s.handle(), 8);
            found.game = std::move(row);
        }
        return found;
    }

    std::optional<std::int64_t> sessionGameVersion(std::string_view sessionId, bool) override {
        auto& s = statement("SELECT coalesce(g.version, -1) FROM sessions s LEFT JOIN games g "
                            "ON g.account_id = s.account_id WHERE s.id = ?")
                      .start()
                      .bind(sessionId);
        // There are three outcomes: no value for an unknown session, -1 for a session whose
        // account has no games row, and otherwise the version.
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
        // Answers are stored per account, in one column for all its sessions, so the session id is
        // needed twice: in the query to reach the account's row, and here to pick the answer out
        // of it.
        return findStoredAnswer(unpackAnswers(s.handle(), 0), sessionId, requestId, 0);
    }
    void saveReply(std::string_view sessionId, std::string_view requestId, std::string_view answer,
                   std::int64_t nowMs, int keepPerSession) override {
        auto& s = statement("SELECT g.account_id, g.replies FROM sessions s JOIN games g "
                            "ON g.account_id = s.account_id WHERE s.id = ?")
                      .start()
                      .bind(sessionId);
        // Without the session or its games row there is nowhere to keep the answer, and the call
        // ends without storing it.
        if (!s.step()) return;
        const std::int64_t accountId = s.integer(0);
        // At least one answer is kept per session, so the one being saved has a place: a
        // keepPerSession of 0 gives keep 1 and a last argument of 2 below, and 4 gives 4 and 8.
        const int keep = keepPerSession < 1 ? 1 : keepPerSession;
        const std::string answers = addStoredAnswer(unpackAnswers(s.handle(), 1), sessionId,
                                                    requestId, answer, nowMs, keep, 2 * keep);
        // The account id and the new answers are already copies of their own, so the select can be
        // closed before the row it was reading is updated. Column data must not be read from s
        // after this.
        s.reset();
        // Only the replies change. The version and updated_ms stay, so saving an answer does not
        // make a remembered game version look old.
        bindAnswers(statement("UPDATE games SET replies = ? WHERE account_id = ?").start(), answers)
            .bind(accountId)
            .run();
    }

    int countLoginFailures(std::int64_t accountId, std::string_view address,
                           std::int64_t sinceMs) override {
        // The bound is inclusive: a failure at exactly sinceMs counts. prune deletes with a strict
        // less-than, so pruning with the same time removes nothing that is still counted here.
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
        // Clears this address alone. Failures of the same account from other addresses stay and go
        // on counting in countAccountLoginFailures.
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
        // A found row is the whole answer, so the selected 1 is never read.
        return s.step();
    }
    void rememberLoginAddress(std::int64_t accountId, std::string_view address,
                              std::int64_t nowMs) override {
        // There is one row per account and address. Seeing the pair again moves last_ms forward
        // instead of adding a second row, so the call can be repeated freely.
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
        // The counts are independent: one registration that matches both the address and the
        // prefix is in both. The two queries have different texts and so are separate statements,
        // and the first may still be open while this one runs.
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
        // The limit applies to each table, not to the whole call: with a limit of 100 up to 300
        // rows can go. This bounds how long one call holds the writer, and a large backlog takes
        // several calls.
        const auto rows = static_cast<std::int64_t>(limit);
        // The rows are chosen in a subquery because SQLite accepts LIMIT directly on a DELETE only
        // when it is built with that option.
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

    // Reads a table rather than a constant, so the query has to reach the database. The value
    // itself is dropped.
    void ping() override { statement("SELECT max(version) FROM schema_version").start().step(); }

    void recordScore(std::int64_t accountId, const ScoreUpdate& update,
                     std::int64_t nowMs) override {
        // Static, so the text is built once and its address stays the same for the life of the
        // program, as the statement cache requires.
        static const std::string upsert = scoreUpsert("?1, ?2, ?3, ?4, ?5, ?6, ?7");
        auto& s = statement(upsert.c_str()).start().bind(accountId);
        // The seven parameters are bound in order, and each branch must bind as many as its
        // counterpart. Worth 500 after 3 trips on arrival binds account, 500, 3, now, 500, 3, now;
        // without arrival the first group is three NULLs; without a worth all five values before
        // the last time are NULL.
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
            // The current worth may be NULL in the table, and it then stays empty instead of being
            // read as 0, which would look like a real worth.
            if (!s.isNull(4)) row.currentWorth = s.integer(4);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    bool hasRun(std::int64_t accountId, std::int64_t day) override {
        static const std::string query = runExists("?1", "?2");
        // The statement is left on its row when one is found; resetAll() closes it later.
        return statement(query.c_str()).start().bind(accountId).bind(day).step();
    }
    void recordRun(std::int64_t accountId, const RunUpdate& run, std::int64_t nowMs) override {
        static const std::string upsert = runUpsert("?1, ?2, ?3, ?4, ?5, ?6");
        // The binds run from ?1 to ?6 in this order, so the numbers passed to runUpsert and the
        // chain below must change together.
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
        // Runs one board's query. The limit is ?1 in all three texts and is bound first; the day
        // is ?2 and occurs only in the day's board, so with limit 10 and day 20000 that one binds
        // 10, 20000 and the others just 10.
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
                // Columns 5 and 6 are read only for the accounts board. The flag is tested first,
                // so the other queries are never asked for them, and a NULL in column 5 leaves
                // both fields at their starting values.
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
        // The methods that read one row stop on it and leave their statement open, and this is
        // what closes it. A statement used twice is listed twice and is simply reset twice. Text
        // or rows still needed must be copied out before this call.
        for (Statement* used : used_)
            used->reset();
        used_.clear();
    }

  private:
    // Statements are cached by the address of their text, which is a literal or a static
    // string: a lookup compares pointers, not the SQL.
    Statement& statement(const char* sql) {
        // The text must outlive the cache. With a temporary string, its freed address could later
        // hold other SQL, and the lookup would return the old statement for it.
        auto it = statements_.find(sql);
        if (it == statements_.end())
            it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
        // Noted at every use, not only when prepared, since resetAll() empties the list. The
        // Statement lives behind a unique_ptr, so this pointer and the returned reference stay
        // valid when the map grows.
        used_.push_back(it->second.get());
        return *it->second;
    }
    // The kept answers, packed where that makes them smaller (sqlite_packed.hpp), unless
    // they are the ones packed beforehand (usePacked()).
    Statement& bindAnswers(Statement& s, std::string_view answers) {
        // prepacked_ is tested first because an empty view may have a null data(), which would
        // equal a null prepackedFor_ and lead to reading through a null pointer.
        if (prepacked_ && answers.data() == prepackedFor_) return s.bindBlob(*prepacked_);
        return packAnswers(answers, packed_) ? s.bindBlob(packed_) : s.bind(answers);
    }
    static std::optional<AccountRow> readAccount(Statement& s) {
        if (!s.step()) return std::nullopt;
        // The indexes follow the column order of the selects in findAccount and findAccountById,
        // so the three must change together.
        return AccountRow{s.integer(0), s.text(1), s.text(2), s.text(3), s.integer(4)};
    }

    // Not owned: nothing here closes it, and it must stay open for as long as the cached
    // statements are in use.
    sqlite3* db_;
    std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
    std::vector<Statement*> used_;
    // Filled by packAnswers. As a member it outlives bindAnswers, so the bytes are still there
    // when the caller binds the rest and runs the statement; the next packing overwrites them.
    std::string packed_;
    const char* prepackedFor_ = nullptr;
    const std::string* prepacked_ = nullptr;
};

} // namespace sw::store::sqlite
