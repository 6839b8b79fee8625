#include "protocol/dispatcher.hpp"

#include "game/actions.hpp"
#include "game/game.hpp"
#include "game/rules.hpp"
#include "protocol/address_prefix.hpp"
#include "protocol/status_cache.hpp"
#include "protocol/xml_answer.hpp"
#include "store/stored_answers.hpp"

#include <atomic>
#include <chrono>
#include <optional>
#include <sodium.h>

namespace sw::protocol {

using store::SessionRow;
using store::Transaction;

std::int64_t systemClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One request on its way through the threads; each step runs after the previous one has
// handed it over through a queue, so it is never touched by two threads at once.
struct Dispatcher::Call {
    Fields fields;
    std::string action;
    std::string address;
    Respond respond;
    std::string requestId;
    std::uint64_t seed = 0;
    std::int64_t nowMs = 0;

    std::int64_t accountId = 0;
    std::string accountName;
    std::string passwordHash;
    bool passwordGood = false;
    bool retriedRegistration = false;

    Plan plan;
    std::string body;
    std::string status;
};

namespace {

// What tells one request from another sent under the same id: its fields but the id, each
// name and value with its length, so that no two field sets read alike.
std::string requestFingerprint(const Fields& fields) {
    std::string canonical;
    for (const auto& [name, value] : fields) {
        if (name == "verzoekid") continue;
        canonical.append(std::to_string(name.size())).append(":").append(name);
        canonical.append(std::to_string(value.size())).append(":").append(value);
    }
    return sha256Hex(canonical).substr(0, 32);
}

// The status of a stored answer, for the log line and the metrics.
std::string statusOf(std::string_view answer) {
    const auto start = answer.find("<status>");
    const auto end = answer.find("</status>");
    if (start == std::string_view::npos || end == std::string_view::npos || end < start)
        return "ok";
    return std::string(answer.substr(start + 8, end - start - 8));
}

sw::game::Element element(std::string name, std::string text) {
    return sw::game::Element{std::move(name), std::move(text), {}};
}

// What the leaderboard keeps of a game write, in the same transaction: the worth at a
// trip's start and at its arrival (which may be a new best), and a game begun or ended.
std::optional<store::ScoreUpdate> scoreUpdate(std::string_view action,
                                              const sw::game::Answer& answer,
                                              const std::optional<sw::game::Game>& game) {
    if (!answer.gameChanged) return std::nullopt;
    if (!game) return store::ScoreUpdate{};
    const bool arrival = action == "aangekomen" && answer.status == "ok";
    if (!arrival && action != "verplaats" && action != "nieuwspel") return std::nullopt;
    return store::ScoreUpdate{sw::game::netWorth(*game), game->trips, arrival};
}

// What the runs' boards keep of a game write: the scored run of the game as it is now,
// while it runs and at the write that ends it, and a running run that a new game left,
// which is given up. `before` is the game as it was read.
std::vector<store::RunUpdate> runUpdates(std::string_view action, const sw::game::Answer& answer,
                                         const std::optional<sw::game::Game>& before,
                                         const std::optional<sw::game::Game>& game) {
    using sw::game::RunEnd;
    std::vector<store::RunUpdate> out;
    if (!answer.gameChanged) return out;
    const bool replaced = action == "nieuwspel";
    if (replaced && before && before->scored && before->runEnd == RunEnd::running)
        out.push_back({before->day, 0, before->trips, static_cast<int>(RunEnd::givenUp)});
    if (!game || !game->scored) return out;
    const bool wasRunning = replaced || (before && before->runEnd == RunEnd::running);
    if (!wasRunning) return out;
    const bool ends = game->runEnd != RunEnd::running;
    const bool moves = replaced || action == "verplaats" || action == "aangekomen";
    if (!ends && !moves) return out;
    out.push_back(
        {game->day, sw::game::runScore(*game), game->trips, static_cast<int>(game->runEnd)});
    return out;
}

} // namespace

Dispatcher::Dispatcher(store::Store& store, HashPool& hashes, Clock clock,
                       DispatcherOptions options)
    : store_(store), hashes_(hashes), clock_(std::move(clock)), options_(std::move(options)) {
    static std::atomic<std::uint64_t> dispatchers{0};
    id_ = ++dispatchers;
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    dummyHash_ = hashPassword(randomToken(32), options_.passwordCost).value_or("");
}

bool Dispatcher::servesAction(std::string_view action) {
    return action == "checklogin" || action == "login" || action == "maakaccount" ||
           sw::game::isGameAction(action);
}

void Dispatcher::finish(const CallPtr& call, std::string_view status) const {
    call->status = std::string(status);
    call->body = writeStatus(status);
    finish(call);
}

void Dispatcher::finish(const CallPtr& call) const {
    Reply reply;
    reply.body = std::move(call->body);
    reply.action = servesAction(call->action) ? call->action : "other";
    reply.status = std::move(call->status);
    reply.accountId = call->accountId;
    Respond respond = std::move(call->respond);
    if (respond) respond(std::move(reply));
}

void Dispatcher::handle(std::string_view body, std::string_view clientAddress, Respond respond) {
    auto call = std::make_shared<Call>();
    call->respond = std::move(respond);
    call->address = std::string(clientAddress);
    call->nowMs = clock_();

    auto fields = parseForm(body);
    if (!fields) return finish(call, status::invalid);
    call->fields = std::move(*fields);
    call->action = std::string(field(call->fields, "actie"));

    const std::string_view version = field(call->fields, "versie");
    bool served = false;
    for (const auto& v : options_.servedVersions)
        served = served || v == version;
    if (!served) return finish(call, status::update);

    call->requestId = std::string(field(call->fields, "verzoekid"));
    if (call->fields.contains("verzoekid") && !validRequestId(call->requestId))
        return finish(call, status::invalid);
    // "status" rolls no dice, and it is most of what is asked.
    if (call->action != "status") call->seed = randomSeed();

    if (call->action == "login") return login(call);
    if (call->action == "maakaccount") return registerAccount(call);
    sessionAction(call);
}

std::optional<store::SessionGame> Dispatcher::liveSession(Transaction& tx, const Call& call,
                                                          bool writing, bool withAnswers) const {
    const std::string_view id = field(call.fields, "sessie");
    const std::string_view pass = field(call.fields, "pass");
    if (!validRequestId(id) || !validDigest(pass)) return std::nullopt;
    auto found = tx.loadSessionGame(id, writing, withAnswers);
    if (!found || call.nowMs - found->session.lastUsedMs > options_.sessionLifetimeMs)
        return std::nullopt;
    if (accountNameKey(found->accountName) != accountNameKey(field(call.fields, "name")))
        return std::nullopt;
    if (!equalConstantTime(sha256Hex(pass), found->session.passHash)) return std::nullopt;
    return found;
}

// Runs a session action in `tx`. In a read transaction (writing false) it answers what it
// can and returns false when the writer must finish the job; the call's plan then holds
// what the writer has to do (touch the session, write the new game and the answer),
// worked out on the game at a known version.
bool Dispatcher::runSessionAction(Transaction& tx, Call& call, bool writing) const {
    // A "status" neither looks for a kept answer nor keeps one, and the kept answers are
    // most of a game row: it reads the row without them.
    return runSessionAction(tx, call, writing, call.action != "status");
}

bool Dispatcher::runSessionAction(Transaction& tx, Call& call, bool writing,
                                  bool withAnswers) const {
    call.plan = {};
    auto found = liveSession(tx, call, writing, withAnswers);
    if (!found) {
        call.status = std::string(status::session);
        call.body = writeStatus(status::session);
        return true;
    }
    const SessionRow& session = found->session;
    call.accountId = session.accountId;
    const bool stale = call.nowMs - session.lastUsedMs >= options_.sessionTouchMs;
    if (stale && writing) tx.touchSession(session.id, call.nowMs);
    call.plan.ready = !writing;
    call.plan.write.accountId = session.accountId;
    call.plan.write.sessionId = session.id;
    call.plan.write.touch = stale && !writing;
    call.plan.write.nowMs = call.nowMs;

    if (!sw::game::isGameAction(call.action)) {
        const std::string_view s = call.action == "checklogin" ? status::ok : status::unknown;
        call.status = std::string(s);
        call.body = writeStatus(s);
        return !call.plan.write.touch;
    }

    // The game row is read (and locked) whole, so a repeated request id waits for the
    // first one and finds its answer in the row. "status" never changes the game, so it
    // has no answer kept and none is looked for.
    auto& row = found->game;
    const std::int64_t version = row ? row->version : -1;
    if (row && !call.requestId.empty() && call.action != "status") {
        if (auto previous = store::findStoredRequest(row->answers, session.id, call.requestId,
                                                     call.nowMs - options_.replyLifetimeMs)) {
            if (!previous->fingerprint.empty() &&
                previous->fingerprint != requestFingerprint(call.fields)) {
                call.status = std::string(status::reused);
                call.body = writeStatus(status::reused);
                return !call.plan.write.touch;
            }
            call.status = statusOf(previous->answer);
            call.body = std::move(previous->answer);
            return !call.plan.write.touch;
        }
    }
    // "status" on a game as this thread answered it last time gets the same answer.
    StatusCache* statuses = nullptr;
    if (call.action == "status" && row && row->game) {
        statuses = &StatusCache::forThread(id_);
        if (const std::string* known = statuses->find(session.accountId, *row->game)) {
            call.status = std::string(status::ok);
            call.body = *known;
            return !call.plan.write.touch;
        }
    }
    std::optional<sw::game::Game> game;
    if (row && row->game) {
        game = sw::game::decodeGame(options_.rules, *row->game);
        if (!game) throw store::StoreError("stored game cannot be read");
    }
    sw::game::Random rng(call.seed);
    // One scored run a day: the store knows whether today's has begun (the game at hand
    // may be an older day's, or none after a death).
    sw::game::NewGameTerms terms;
    if (call.action == "nieuwspel")
        terms.runTaken = tx.hasRun(session.accountId, sw::game::dayOf(options_.rules, call.nowMs));
    const std::optional<sw::game::Game> before = game;
    const sw::game::Answer answer =
        sw::game::act(options_.rules, call.action, call.fields, game, rng, call.nowMs, terms);
    call.status = answer.status;
    call.body = writeAnswer(answer);
    if (statuses && answer.status == status::ok && !answer.gameChanged)
        statuses->keep(session.accountId, *row->game, call.body);
    if (!answer.gameChanged) return !call.plan.write.touch;
    // The row is written back whole, its kept answers too: read them first (the same seed
    // gives the same answer).
    if (!withAnswers) return runSessionAction(tx, call, writing, true);

    auto encoded = game ? std::optional<std::string>(sw::game::encodeGame(*game)) : std::nullopt;
    auto score = scoreUpdate(call.action, answer, game);
    auto runs = runUpdates(call.action, answer, before, game);
    std::string answers = row ? std::move(row->answers) : std::string();
    if (!call.requestId.empty())
        answers = store::addStoredAnswer(answers, session.id, call.requestId, call.body, call.nowMs,
                                         options_.repliesPerSession, options_.repliesPerAccount,
                                         requestFingerprint(call.fields));
    if (!writing) {
        call.plan.writeGame = true;
        call.plan.write.game = std::move(encoded);
        call.plan.write.version = version;
        call.plan.write.score = score;
        call.plan.write.runs = std::move(runs);
        call.plan.write.answers = std::move(answers);
        return false;
    }
    tx.saveGameRow(session.accountId, encoded, answers, call.nowMs);
    if (score) tx.recordScore(session.accountId, *score, call.nowMs);
    for (const auto& run : runs)
        tx.recordRun(session.accountId, run, call.nowMs);
    return true;
}

// The writer's part of a session action. A plan that writes the game goes to the store's
// writePlan(): when the game is still at the version the plan was made on, writing the plan
// is all that is left (the same version also means no other request with this id was
// answered since, and the kept answers are the ones the plan added to). Otherwise (another
// request came between, or the session went) the action runs again from the start on the
// state as it is now, with the same random seed. A plan that only notes the session's use
// checks that the session is still there.
void Dispatcher::commitPlan(Transaction& tx, Call& call) const {
    const Plan& plan = call.plan;
    if (!plan.ready || !tx.sessionGameVersion(plan.write.sessionId, true)) {
        runSessionAction(tx, call, true);
        return;
    }
    if (plan.write.touch) tx.touchSession(plan.write.sessionId, call.nowMs);
}

void Dispatcher::sessionAction(const CallPtr& call) {
    const auto written = [this, call](bool committed) {
        if (!committed) return finish(call, status::failure);
        finish(call);
    };
    // Most requests only read ("status", refusals, repeats); they stay off the writes, and
    // those that change the game do the rules' work before they write.
    auto needsWrite = std::make_shared<bool>(false);
    store_.read(
        {[this, call, needsWrite](Transaction& tx) {
             *needsWrite = !runSessionAction(tx, *call, false);
         },
         [this, call, needsWrite, written](bool ok) {
             if (!ok) return finish(call, status::failure);
             if (!*needsWrite) return finish(call);
             if (call->plan.ready && call->plan.writeGame) {
                 store_.writePlan(
                     std::move(call->plan.write),
                     [this, call](Transaction& tx) { runSessionAction(tx, *call, true); },
                     written);
                 return;
             }
             store_.write({[this, call](Transaction& tx) { commitPlan(tx, *call); }, written});
         }});
}

void Dispatcher::issueSession(Transaction& tx, Call& call, bool registration) const {
    SessionRow session;
    session.id = randomToken(32);
    const std::string text = randomToken(32);
    // The client proves itself with MD5(text + id); the store keeps only a hash of that.
    session.passHash = sha256Hex(md5Hex(text + session.id));
    session.accountId = call.accountId;
    session.createdMs = call.nowMs;
    session.lastUsedMs = call.nowMs;
    tx.createSession(session, options_.sessionsPerAccount);
    tx.rememberLoginAddress(call.accountId, call.address, call.nowMs);

    sw::game::Answer answer;
    if (registration) answer.elements.push_back(element("resultaat", "ok"));
    answer.elements.push_back(element("naam", call.accountName));
    answer.elements.push_back(element("tekst", text));
    answer.elements.push_back(element("sessie", session.id));
    call.status = std::string(status::ok);
    call.body = writeAnswer(answer);
}

void Dispatcher::login(const CallPtr& call) {
    const std::string_view name = field(call->fields, "name");
    if (!validAccountName(name) || !validDigest(field(call->fields, "pass")))
        return finish(call, status::wrong);
    checkPassword(call, false);
}

// The attempt is counted and recorded as a failure before the digest is checked, in one
// transaction under the account's lock: parallel guesses cannot all slip under the limit.
// A matching digest then clears the address's failures and gets a session. The hash's place
// in the pool is taken first, so that a login turned away as busy was never judged and
// books nothing.
void Dispatcher::checkPassword(const CallPtr& call, bool registration) {
    auto slot = std::make_shared<HashPool::Reservation>(hashes_.reserve());
    if (!*slot) return finish(call, status::busy);
    auto refused = std::make_shared<bool>(false);
    store_.write({[this, call, refused](Transaction& tx) {
                      const auto account =
                          tx.findAccount(accountNameKey(field(call->fields, "name")));
                      // A name nobody has takes the same steps as a wrong password (under
                      // account id 0, which no account has), the same queries and the same
                      // booked failure, so that neither the answer nor its time tells the
                      // two apart. Its failures count per address only: each such name is
                      // another "account" to the guesser.
                      const std::int64_t id = account ? account->id : 0;
                      tx.lockAccount(id);
                      if (account) {
                          call->accountId = account->id;
                          call->accountName = account->name;
                          call->passwordHash = account->passwordHash;
                      }
                      const std::int64_t since = call->nowMs - options_.loginFailureWindowMs;
                      // An address the owner logged in from before keeps its own budget
                      // however many guesses come from elsewhere; any other address shares
                      // the account's, so guesses from many addresses stay few.
                      const int fromHere = tx.countLoginFailures(id, call->address, since);
                      const bool knownAddress = tx.knownLoginAddress(id, call->address);
                      const int fromAll = tx.countAccountLoginFailures(id, since);
                      *refused =
                          fromHere >= options_.loginFailureLimit ||
                          (account && !knownAddress && fromAll >= options_.accountFailureLimit);
                      if (!*refused) tx.addLoginFailure(id, call->address, call->nowMs);
                      if (!account) *refused = true;
                  },
                  [this, call, refused, registration, slot](bool ok) {
                      if (!ok) return finish(call, status::failure);
                      if (*refused) return refuseAfterHashing(call, registration, std::move(*slot));
                      issueSessionAfterCheck(call, registration, std::move(*slot));
                  }});
}

void Dispatcher::refusePassword(const CallPtr& call, bool registration) const {
    if (!registration) return finish(call, status::wrong);
    // A registration whose name is taken by somebody else.
    sw::game::Answer answer;
    answer.elements.push_back(element("resultaat", "bestaat"));
    call->status = std::string(status::ok);
    call->body = writeAnswer(answer);
    finish(call);
}

// A refusal that needs no hash still takes a hash's time, so that neither the answer nor
// its timing tells whether the name exists or is throttled.
void Dispatcher::refuseAfterHashing(const CallPtr& call, bool registration,
                                    HashPool::Reservation slot) {
    const bool queued = hashes_.submit(std::move(slot), [this, call, registration] {
        verifyPassword(dummyHash_, field(call->fields, "pass"));
        refusePassword(call, registration);
    });
    if (!queued) finish(call, status::busy);
}

// Checks the digest against the stored hash on the hash pool; a match clears the failures
// of this address and issues a new session. A hash made with older settings is replaced,
// in the same transaction, by one made with the current ones.
void Dispatcher::issueSessionAfterCheck(const CallPtr& call, bool registration,
                                        HashPool::Reservation slot) {
    const bool queued = hashes_.submit(std::move(slot), [this, call, registration] {
        const std::string_view digest = field(call->fields, "pass");
        call->passwordGood = verifyPassword(call->passwordHash, digest);
        if (!call->passwordGood) return refusePassword(call, registration);
        std::optional<std::string> rehashed;
        if (needsRehash(call->passwordHash, options_.passwordCost))
            rehashed = hashPassword(digest, options_.passwordCost);
        store_.write({[this, call, registration, rehashed](Transaction& tx) {
                          if (rehashed) tx.setPasswordHash(call->accountId, *rehashed);
                          tx.clearLoginFailures(call->accountId, call->address);
                          issueSession(tx, *call, registration);
                      },
                      [this, call](bool committed) {
                          if (!committed) return finish(call, status::failure);
                          finish(call);
                      }});
    });
    if (!queued) finish(call, status::busy);
}

void Dispatcher::registerAccount(const CallPtr& call) {
    std::string_view problem = newAccountNameProblem(field(call->fields, "name"));
    if (problem.empty() && !validDigest(field(call->fields, "pass"))) problem = "fout";
    if (!problem.empty()) {
        sw::game::Answer answer;
        answer.elements.push_back(element("resultaat", std::string(problem)));
        call->status = std::string(status::ok);
        call->body = writeAnswer(answer);
        return finish(call);
    }
    auto exists = std::make_shared<bool>(false);
    auto overBudget = std::make_shared<bool>(false);
    store_.read({[this, call, exists, overBudget](Transaction& tx) {
                     const auto account =
                         tx.findAccount(accountNameKey(field(call->fields, "name")));
                     if (!account) {
                         // Refused before the hash is made, so a flood costs no hashing.
                         *overBudget = overRegistrationBudget(tx, *call, false);
                         return;
                     }
                     *exists = true;
                     // A retry of the registration that made this account: the client
                     // missed the first answer, so it gets a session all the same.
                     if (!call->requestId.empty() && account->createdRequest == call->requestId) {
                         call->retriedRegistration = true;
                         call->accountId = account->id;
                         call->accountName = account->name;
                         call->passwordHash = account->passwordHash;
                     }
                 },
                 [this, call, exists, overBudget](bool ok) {
                     if (!ok) return finish(call, status::failure);
                     if (*overBudget) return finish(call, status::busy);
                     if (call->retriedRegistration) return checkPassword(call, true);
                     if (*exists) {
                         sw::game::Answer answer;
                         answer.elements.push_back(element("resultaat", "bestaat"));
                         call->status = std::string(status::ok);
                         call->body = writeAnswer(answer);
                         return finish(call);
                     }
                     createAccount(call);
                 }});
}

void Dispatcher::createAccount(const CallPtr& call) {
    const bool queued = hashes_.submit([this, call] {
        auto hash = hashPassword(field(call->fields, "pass"), options_.passwordCost);
        if (!hash) return finish(call, status::failure);
        call->passwordHash = std::move(*hash);
        store_.write(
            {[this, call](Transaction& tx) {
                 const std::string name(field(call->fields, "name"));
                 if (overRegistrationBudget(tx, *call, true)) {
                     call->status = std::string(status::busy);
                     call->body = writeStatus(status::busy);
                     return;
                 }
                 const auto id = tx.createAccount(name, accountNameKey(name), call->passwordHash,
                                                  call->requestId, call->nowMs);
                 if (!id) {
                     // Taken by a registration that came in at the same time; when
                     // that was this request's first attempt, it counts as a retry.
                     const auto other = tx.findAccount(accountNameKey(name));
                     if (other && !call->requestId.empty() &&
                         other->createdRequest == call->requestId) {
                         call->retriedRegistration = true;
                         return;
                     }
                     sw::game::Answer answer;
                     answer.elements.push_back(element("resultaat", "bestaat"));
                     call->status = std::string(status::ok);
                     call->body = writeAnswer(answer);
                     return;
                 }
                 tx.addRegistration(call->address, addressPrefix(call->address), call->nowMs);
                 call->accountId = *id;
                 call->accountName = name;
                 issueSession(tx, *call, true);
             },
             [this, call](bool committed) {
                 if (!committed) return finish(call, status::failure);
                 if (call->retriedRegistration) return checkPassword(call, true);
                 finish(call);
             }});
    });
    if (!queued) finish(call, status::busy);
}

bool Dispatcher::overRegistrationBudget(Transaction& tx, const Call& call, bool lock) const {
    const auto made = tx.countRegistrations(call.address, addressPrefix(call.address),
                                            call.nowMs - options_.registrationWindowMs, lock);
    return made.fromAddress >= options_.registrationsPerAddress ||
           made.fromPrefix >= options_.registrationsPerPrefix;
}

void Dispatcher::readScores(int limit,
                            std::function<void(std::optional<std::vector<store::ScoreRow>>)> done) {
    auto rows = std::make_shared<std::vector<store::ScoreRow>>();
    store_.read({[rows, limit](Transaction& tx) { *rows = tx.topScores(limit); },
                 [rows, done = std::move(done)](bool ok) {
                     if (!ok) return done(std::nullopt);
                     done(std::move(*rows));
                 }});
}

void Dispatcher::readBoards(std::int64_t day, int limit,
                            std::function<void(std::optional<store::Boards>)> done) {
    auto boards = std::make_shared<store::Boards>();
    store_.read({[boards, day, limit](Transaction& tx) { *boards = tx.readBoards(day, limit); },
                 [boards, done = std::move(done)](bool ok) {
                     if (!ok) return done(std::nullopt);
                     done(std::move(*boards));
                 }});
}

std::int64_t Dispatcher::today() const {
    return sw::game::dayOf(options_.rules, clock_());
}

void Dispatcher::probeStore(std::function<void(bool)> done) {
    store_.read({[](Transaction& tx) { tx.ping(); }, std::move(done)});
}

void Dispatcher::maintain(std::function<void(bool)> done) {
    pruneStep(clock_(), std::make_shared<std::function<void(bool)>>(std::move(done)));
}

// One small transaction of the pruning, then the next behind the writes queued meanwhile.
void Dispatcher::pruneStep(std::int64_t now, std::shared_ptr<std::function<void(bool)>> done) {
    auto removed = std::make_shared<int>(0);
    store_.write({[this, now, removed](Transaction& tx) {
                      *removed =
                          tx.prune(now - options_.sessionLifetimeMs, now - options_.replyLifetimeMs,
                                   now - options_.loginFailureWindowMs,
                                   now - options_.registrationWindowMs, options_.pruneStepRows);
                  },
                  [this, now, removed, done](bool committed) {
                      if (committed && *removed > 0) return pruneStep(now, done);
                      if (*done) (*done)(committed);
                  }});
}

} // namespace sw::protocol
