#pragma once
// Accounts, sessions, games and stored answers behind one interface. The protocol layer
// writes its logic once against Transaction; each store decides where and how the
// transaction runs (SQLite: one writer thread with group commit and reader threads;
// PostgreSQL: a small pool of connections).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sw::store {

// Any failure of the database itself (I/O, constraint we did not expect, lost connection).
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct AccountRow {
    std::int64_t id = 0;
    std::string name;
    // Argon2id hash (libsodium's string form) of the MD5 digest the client sent.
    std::string passwordHash;
    // The request id of the registration, so that a retried registration is recognised.
    std::string createdRequest;
    std::int64_t createdMs = 0;
};

struct SessionRow {
    std::string id;
    std::int64_t accountId = 0;
    // SHA-256 (hex) of the `pass` the client proves itself with; never the pass itself.
    std::string passHash;
    std::int64_t createdMs = 0;
    std::int64_t lastUsedMs = 0;
};

// One account on the leaderboard.
struct ScoreRow {
    std::string name;
    // The best net worth the account reached at an arrival, the trips its game had made
    // by then and when it was (server clock, milliseconds).
    std::int64_t bestWorth = 0;
    std::int64_t bestTrips = 0;
    std::int64_t bestMs = 0;
    // The running game's worth and trips at its last trip; nullopt while it has none.
    std::optional<std::int64_t> currentWorth;
    std::int64_t currentTrips = 0;
};

// What a game write tells the leaderboard: the running game's worth and trips (nullopt:
// the game ended), and whether it was an arrival, whose worth may be a new best.
struct ScoreUpdate {
    std::optional<std::int64_t> worth;
    std::int64_t trips = 0;
    bool arrival = false;
};

// A scored run as a game write leaves it: the day it belongs to, its score so far (fixed
// once it ended), the trips made, and how it stands (0 running, 1 complete, 2 died,
// 3 given up, as game::RunEnd).
struct RunUpdate {
    std::int64_t day = 0;
    std::int64_t worth = 0;
    std::int64_t trips = 0;
    int ended = 0;
};

// One run on a leaderboard. On the board of the accounts' best runs, `playingTrips` and
// `playingWorth` are the account's running run, if it has one.
struct RunRow {
    std::string name;
    std::int64_t day = 0;
    std::int64_t worth = 0;
    std::int64_t trips = 0;
    int ended = 0;
    std::optional<std::int64_t> playingTrips;
    std::int64_t playingWorth = 0;
};

// The leaderboards of one day: the best ended runs of all days, each account's best ended
// run, and every run of the day asked for (running ones too), each best first.
struct Boards {
    std::vector<RunRow> best;
    std::vector<RunRow> accounts;
    std::vector<RunRow> day;
};

// An account's game row: the game, the count of its writes and the answers kept for retried
// requests (see stored_answers.hpp).
struct GameRow {
    std::int64_t version = 0;
    std::optional<std::string> game; // nullopt when the account has no game
    std::string answers;
};

// A game action's write as a read worked it out: the game row as it is to be written and
// what goes with it, valid only while the row is still at `version` and the session is there.
struct GameWrite {
    std::int64_t accountId = 0;
    std::string sessionId;
    std::int64_t version = -1;
    std::optional<std::string> game; // nullopt when the game ended
    std::string answers;             // the kept answers with this action's one added
    std::optional<ScoreUpdate> score;
    std::vector<RunUpdate> runs;
    bool touch = false; // the session's last use is written too
    std::int64_t nowMs = 0;
};

// A session with what a session action reads beside it: its account's name and game row.
struct SessionGame {
    SessionRow session;
    std::string accountName;
    std::optional<GameRow> game; // nullopt when the account has no game row
};

// One database transaction. Methods throw StoreError on database failures; the store then
// rolls the transaction back and reports the job as failed.
class Transaction {
  public:
    virtual ~Transaction() = default;

    // Accounts are found by their name key (the name folded to lower case).
    virtual std::optional<AccountRow> findAccount(std::string_view nameKey) = 0;
    virtual std::optional<AccountRow> findAccountById(std::int64_t id) = 0;
    // Creates the account and its (empty) game row; nullopt when the name key is taken.
    virtual std::optional<std::int64_t>
    createAccount(std::string_view name, std::string_view nameKey, std::string_view passwordHash,
                  std::string_view createdRequest, std::int64_t nowMs) = 0;

    // Replaces the account's password hash (a login that matched the old one rehashes it).
    virtual void setPasswordHash(std::int64_t accountId, std::string_view passwordHash) = 0;

    // Adds a session and forgets the account's least recently used ones beyond
    // `keepPerAccount`, so that logins cannot pile up sessions without end.
    virtual void createSession(const SessionRow& session, int keepPerAccount) = 0;
    virtual std::optional<SessionRow> findSession(std::string_view id) = 0;
    virtual void touchSession(std::string_view id, std::int64_t nowMs) = 0;

    // The account's encoded game, or nullopt when it has none. With `forUpdate` the game
    // row stays locked until the transaction ends, so that two actions of one account
    // never interleave.
    virtual std::optional<std::string> loadGame(std::int64_t accountId, bool forUpdate) = 0;
    // The number of times the account's game row was written, -1 when there is no row.
    // With `forUpdate` the row stays locked as with loadGame(). A writer that saw version v
    // in an earlier read transaction knows, finding v again, that nothing came between.
    virtual std::int64_t gameVersion(std::int64_t accountId, bool forUpdate) = 0;
    // nullopt removes the game (the account keeps its row). Adds 1 to the version.
    virtual void saveGame(std::int64_t accountId, const std::optional<std::string>& encoded,
                          std::int64_t nowMs) = 0;

    // The whole row in one read (nullopt when there is none); `forUpdate` as with loadGame().
    virtual std::optional<GameRow> loadGameRow(std::int64_t accountId, bool forUpdate) = 0;
    // Writes the game and the answers kept with it; adds 1 to the version.
    virtual void saveGameRow(std::int64_t accountId, const std::optional<std::string>& encoded,
                             std::string_view answers, std::int64_t nowMs) = 0;

    // The session, its account's name and the account's game row, in one read where the
    // store can; nullopt when there is no such session. `forUpdate` as with loadGame().
    // Without `withAnswers` the row's kept answers may be left unread (and empty): they are
    // most of the row, and a "status" has no use for them.
    virtual std::optional<SessionGame> loadSessionGame(std::string_view sessionId, bool forUpdate,
                                                       bool withAnswers = true) {
        (void)withAnswers;
        auto session = findSession(sessionId);
        if (!session) return std::nullopt;
        auto account = findAccountById(session->accountId);
        if (!account) return std::nullopt;
        SessionGame found{std::move(*session), std::move(account->name), std::nullopt};
        found.game = loadGameRow(found.session.accountId, forUpdate);
        return found;
    }

    // The version of the game row of the session's account (as gameVersion()), or nullopt
    // when there is no such session; `forUpdate` as with loadGame().
    virtual std::optional<std::int64_t> sessionGameVersion(std::string_view sessionId,
                                                           bool forUpdate) {
        const auto session = findSession(sessionId);
        if (!session) return std::nullopt;
        return gameVersion(session->accountId, forUpdate);
    }

    // Writes `write` if the session is still there and its account's game row is still at
    // the version the write was worked out on; false, with nothing written, otherwise. A
    // store may do it in one statement when the transaction has done nothing else yet.
    virtual bool saveGameRowAt(const GameWrite& write) {
        const auto version = sessionGameVersion(write.sessionId, true);
        if (!version || *version != write.version) return false;
        saveGameRow(write.accountId, write.game, write.answers, write.nowMs);
        if (write.score) recordScore(write.accountId, *write.score, write.nowMs);
        for (const auto& run : write.runs)
            recordRun(write.accountId, run, write.nowMs);
        if (write.touch) touchSession(write.sessionId, write.nowMs);
        return true;
    }

    // The answer given earlier to this request id of this session, from the answers kept in
    // the session's account's game row.
    virtual std::optional<std::string> findReply(std::string_view sessionId,
                                                 std::string_view requestId) = 0;
    // Keeps an answer in the session's account's game row, with the session's newest
    // `keepPerSession` (and no more than twice that of all its sessions together).
    virtual void saveReply(std::string_view sessionId, std::string_view requestId,
                           std::string_view answer, std::int64_t nowMs, int keepPerSession) = 0;

    // Holds the account's row until the transaction ends, so that two logins of one
    // account count and record their attempts one after the other.
    virtual void lockAccount(std::int64_t accountId) = 0;

    // Failed logins of one account since `sinceMs`: from one client address, and from all.
    virtual int countLoginFailures(std::int64_t accountId, std::string_view address,
                                   std::int64_t sinceMs) = 0;
    virtual int countAccountLoginFailures(std::int64_t accountId, std::int64_t sinceMs) = 0;
    virtual void addLoginFailure(std::int64_t accountId, std::string_view address,
                                 std::int64_t nowMs) = 0;
    virtual void clearLoginFailures(std::int64_t accountId, std::string_view address) = 0;
    // Addresses the account has logged in from (or registered from) before.
    virtual bool knownLoginAddress(std::int64_t accountId, std::string_view address) = 0;
    virtual void rememberLoginAddress(std::int64_t accountId, std::string_view address,
                                      std::int64_t nowMs) = 0;

    // Accounts made since `sinceMs` from one client address and from its network
    // (protocol/address_prefix.hpp). With `lock` the count holds the network's budget until
    // the transaction ends, so that registrations from several servers count one after the
    // other.
    struct RegistrationCounts {
        int fromAddress = 0;
        int fromPrefix = 0;
    };
    virtual RegistrationCounts countRegistrations(std::string_view address, std::string_view prefix,
                                                  std::int64_t sinceMs, bool lock) = 0;
    virtual void addRegistration(std::string_view address, std::string_view prefix,
                                 std::int64_t nowMs) = 0;

    // Deletes part of what has outlived its use: at most `limit` each of the sessions
    // unused since `sessionsBeforeMs`, the failures older than `failuresBeforeMs` and the
    // registrations older than `registrationsBeforeMs`.
    // (Kept answers live in the game rows, a few each: the dispatcher ignores the ones older
    // than `repliesBeforeMs` and newer ones push them out.) Returns how many rows went; a caller
    // repeats it in transactions of their own until none do, so that no write waits for all.
    virtual int prune(std::int64_t sessionsBeforeMs, std::int64_t repliesBeforeMs,
                      std::int64_t failuresBeforeMs, std::int64_t registrationsBeforeMs,
                      int limit) = 0;

    // Reads the schema's version: the least a store that can answer must do (readiness).
    virtual void ping() = 0;

    // Keeps the account's leaderboard row: the running game's figures, and with an
    // arrival that beats the best (or is the first) the best too.
    virtual void recordScore(std::int64_t accountId, const ScoreUpdate& update,
                             std::int64_t nowMs) = 0;
    // The accounts with an arrival, best first (the earlier of two equal bests first), at
    // most `limit`.
    virtual std::vector<ScoreRow> topScores(int limit) = 0;

    // Whether the account has a scored run of that day (running or ended).
    virtual bool hasRun(std::int64_t accountId, std::int64_t day) = 0;
    // Keeps the account's run of the update's day; a run that has ended keeps its score.
    virtual void recordRun(std::int64_t accountId, const RunUpdate& run, std::int64_t nowMs) = 0;
    // The boards with `day`'s runs, at most `limit` rows each.
    virtual Boards readBoards(std::int64_t day, int limit) = 0;
};

// A unit of work for a store thread. `run` executes inside the transaction; `done` is
// called afterwards on the same thread with true when the transaction committed. A job
// whose `run` throws is rolled back alone and gets done(false).
struct Job {
    std::function<void(Transaction&)> run;
    std::function<void(bool committed)> done;
};

class Store {
  public:
    virtual ~Store() = default;
    // A transaction that only reads; it may see a state a moment old.
    virtual void read(Job job) = 0;
    // A transaction that may write; done(true) means it is durable.
    virtual void write(Job job) = 0;
    // Writes the plan of a game action that a read worked out: `plan` when the game row is
    // still at its version and the session is there; otherwise `otherwise` runs in the write
    // transaction to work the action out again on the row as it is. `done` as with a job.
    virtual void writePlan(GameWrite plan, std::function<void(Transaction&)> otherwise,
                           std::function<void(bool committed)> done) {
        auto kept = std::make_shared<GameWrite>(std::move(plan));
        write({[kept, otherwise = std::move(otherwise)](Transaction& tx) {
                   if (!tx.saveGameRowAt(*kept)) otherwise(tx);
               },
               std::move(done)});
    }
    // Called by a thread each time it has run out of work for now. A store may keep what
    // that thread's reads opened, while nothing was written since, until this call; a
    // thread that never calls it has each read closed at its end.
    virtual void idle() {}
    // Runs every queued job, then stops the store's threads. Jobs submitted later fail.
    virtual void stop() = 0;
    // What the start-up line says about the store, without credentials.
    virtual std::string describe() const = 0;
};

// Where a store reports why a transaction failed (the job itself only learns that it did).
// Called on a store thread; must not throw.
using ErrorLog = std::function<void(const std::string& message)>;

// How the server opens its store, beyond the address.
struct StoreSettings {
    // Threads that read from the store at once (SQLite keeps a connection for each).
    int readers = 4;
    // The SQLite writer's page cache in MiB; 0 for SqliteStore::defaultCacheMiB().
    std::int64_t sqliteCacheMiB = 0;
};

// Opens the store named by a --db value: "sqlite:PATH" (":memory:" for a private
// in-memory database) or "postgresql://…" / "postgres://…". Runs the migrations.
// Throws StoreError when it cannot.
std::unique_ptr<Store> openStore(std::string_view address, ErrorLog errorLog = {},
                                 StoreSettings settings = {});

// The default --db value: an SQLite file in the user's data directory
// ($XDG_DATA_HOME/straatwaarde/server.db or ~/.local/share/straatwaarde/server.db).
// Creates the directory.
std::string defaultDatabaseSpec();

} // namespace sw::store
