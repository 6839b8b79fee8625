#pragma once
// From a request body to an XML answer: the envelope check (version, then the session for
// every action but "login" and "maakaccount"), the account actions, and the game actions
// through the rules, each in one store transaction together with the stored answer of its
// request id.

#include "game/rules_table.hpp"
#include "protocol/credentials.hpp"
#include "protocol/form.hpp"
#include "protocol/hash_pool.hpp"
#include "store/store.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::protocol {

// Milliseconds since the Unix epoch. Tests give the dispatcher a clock of their own.
using Clock = std::function<std::int64_t()>;
std::int64_t systemClockMs();

// The statuses the plumbing answers itself; the rules add their own refusals.
namespace status {
inline constexpr std::string_view ok = "ok";
inline constexpr std::string_view update = "update";    // version no longer served
inline constexpr std::string_view session = "sessie";   // no live session for this login
inline constexpr std::string_view unknown = "onbekend"; // no such action
inline constexpr std::string_view invalid = "ongeldig"; // malformed body or request id
inline constexpr std::string_view wrong = "fout";       // login refused
inline constexpr std::string_view busy = "bezet";       // too many logins waiting
inline constexpr std::string_view failure = "storing";  // the store failed
// A request id used again with another action or other fields: the earlier request's
// answer does not belong to this one, and this one is not acted on (the app never does this).
inline constexpr std::string_view reused = "hergebruikt";
} // namespace status

struct DispatcherOptions {
    std::vector<std::string> servedVersions{"1.13"};
    std::int64_t sessionLifetimeMs = 30LL * 24 * 3600 * 1000; // unused this long, it expires
    std::int64_t sessionTouchMs = 3600LL * 1000; // last use is written at most this often
    // Stored answers for repeated request ids, kept in the account's game row: a retry comes
    // within seconds (the app tries five times, 500 ms apart), so the newest few of each
    // session are plenty, and a small row stays cheap to rewrite at every action. Storing
    // one forgets the session's oldest beyond `repliesPerSession` and the account's beyond
    // `repliesPerAccount`; one older than the lifetime is not used.
    int repliesPerSession = 4;
    int repliesPerAccount = 8;
    std::int64_t replyLifetimeMs = 24LL * 3600 * 1000;
    // Rows of each kind one maintenance transaction removes at most: a few milliseconds of
    // the writer's time, so that the players' writes queued behind it hardly wait.
    int pruneStepRows = 100;
    // After this many failed logins of one account from one address within the window,
    // that address's logins for the account are refused unchecked until the window has
    // moved past them. Other addresses are not affected, so nobody is locked out for good.
    int loginFailureLimit = 5;
    // Guesses spread over many addresses: past this many failures of the account within
    // the window, its logins wait for the window to move on, except from the addresses it
    // logged in from before (so an attacker cannot lock the owner out). Eight per quarter
    // hour leave guessers a few dozen an hour however many addresses they have.
    int accountFailureLimit = 8;
    std::int64_t loginFailureWindowMs = 15LL * 60 * 1000;
    // New accounts from one client address, and from its network (a /24 or a /64), within
    // the window; past them "maakaccount" answers "bezet" until the window moves on. A
    // household, or a school class making its accounts in one lesson behind one address,
    // stays well inside; a script gets a few an hour instead of a hundred a second.
    int registrationsPerAddress = 50;
    int registrationsPerPrefix = 200;
    std::int64_t registrationWindowMs = 3600LL * 1000;
    // Sessions an account keeps at once; a new login forgets the least recently used.
    int sessionsPerAccount = 20;
    PasswordCost passwordCost;
    // The game's numbers: the built-in table, or the one read from --rules.
    game::RulesTable rules = game::builtInRules();
};

// What one request came to: the answer and what the log line and the metrics say of it.
struct Reply {
    std::string body;
    std::string action; // the action's name when it is one we serve, else "other"
    std::string status;
    std::int64_t accountId = 0; // 0 while no account is known
};
using Respond = std::function<void(Reply)>;

class Dispatcher {
  public:
    Dispatcher(store::Store& store, HashPool& hashes, Clock clock, DispatcherOptions options = {});

    // Handles one request body. `respond` is called exactly once: at once, or later from a
    // store or hash thread.
    void handle(std::string_view body, std::string_view clientAddress, Respond respond);

    // Deletes expired sessions, old answers and old login failures, in small transactions
    // one after the other (asynchronously; `done` learns whether all were committed).
    void maintain(std::function<void(bool committed)> done = {});

    // The leaderboard's first `limit` rows, or nullopt when the store failed; `done` is
    // called from a store thread.
    void readScores(int limit,
                    std::function<void(std::optional<std::vector<store::ScoreRow>>)> done);

    // The leaderboards with the runs of `day` (store::Boards), or nullopt when the store
    // failed; `done` is called from a store thread.
    void readBoards(std::int64_t day, int limit,
                    std::function<void(std::optional<store::Boards>)> done);
    // Today by the dispatcher's clock and the rules' zone (game::dayOf), and the trips a
    // run is scored at.
    std::int64_t today() const;
    int scoreTrips() const { return options_.rules.scoreTrips; }

    // Asks the store for the least answer it can give (a read of its schema version);
    // `done` learns whether it came, from a store thread, whenever it comes.
    void probeStore(std::function<void(bool answered)> done);

    // Called by an I/O thread that has run out of work for now (see store::Store::idle).
    void idle() { store_.idle(); }

    // "checklogin", "login", "maakaccount" and the rules' actions.
    static bool servesAction(std::string_view action);

  private:
    // What a read transaction worked out for the writer.
    struct Plan {
        bool ready = false;     // made by a read transaction
        bool writeGame = false; // else at most the session's last use is written
        store::GameWrite write;
    };
    struct Call;
    using CallPtr = std::shared_ptr<Call>;

    void pruneStep(std::int64_t now, std::shared_ptr<std::function<void(bool)>> done);
    void finish(const CallPtr& call, std::string_view status) const;
    void finish(const CallPtr& call) const;
    void sessionAction(const CallPtr& call);
    void login(const CallPtr& call);
    void registerAccount(const CallPtr& call);
    void checkPassword(const CallPtr& call, bool registration);
    void refusePassword(const CallPtr& call, bool registration) const;
    void refuseAfterHashing(const CallPtr& call, bool registration, HashPool::Reservation slot);
    void issueSessionAfterCheck(const CallPtr& call, bool registration, HashPool::Reservation slot);
    void createAccount(const CallPtr& call);
    bool overRegistrationBudget(store::Transaction& tx, const Call& call, bool lock) const;
    bool runSessionAction(store::Transaction& tx, Call& call, bool writing) const;
    bool runSessionAction(store::Transaction& tx, Call& call, bool writing, bool withAnswers) const;
    void commitPlan(store::Transaction& tx, Call& call) const;
    std::optional<store::SessionGame> liveSession(store::Transaction& tx, const Call& call,
                                                  bool writing, bool withAnswers = true) const;
    void issueSession(store::Transaction& tx, Call& call, bool registration) const;

    store::Store& store_;
    HashPool& hashes_;
    Clock clock_;
    DispatcherOptions options_;
    // A hash of nothing anybody knows: a login that is refused without a hash to check
    // (no such name, or throttled) is checked against it, so that it takes as long.
    std::string dummyHash_;
    // Tells this dispatcher's kept "status" answers from another's (StatusCache).
    std::uint64_t id_ = 0;
};

} // namespace sw::protocol
