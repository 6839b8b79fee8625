// Accounts and sessions over HTTP: registration, login, the session proof, expiry, other
// accounts' sessions, the version check and the login throttle.

#include "backend_test.hpp"
#include "protocol/credentials.hpp"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace sw::test {
namespace {

using Fields = std::map<std::string, std::string>;

constexpr std::int64_t dayMs = 24LL * 3600 * 1000;

bool lettersAndDigits(const std::string& text) {
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return !text.empty();
}

class AccountsTest : public BackendTest {
  protected:
    std::unique_ptr<Answer> loginAnswer(const std::string& name, const std::string& password,
                                        Protocol& via) {
        return via.send({{"actie", "login"},
                         {"name", name},
                         {"pass", md5(password)},
                         {"gratis", "1"},
                         {"sessie", ""}});
    }
    std::unique_ptr<Answer> loginAnswer(const std::string& name, const std::string& password) {
        return loginAnswer(name, password, *api);
    }
    template <class Read> void read(Read run) {
        std::promise<bool> done;
        server->store().read(
            {[&](store::Transaction& tx) { run(tx); }, [&](bool ok) { done.set_value(ok); }});
        ASSERT_TRUE(done.get_future().get());
    }
};

TEST_P(AccountsTest, RegistrationAndLoginHandOutASession) {
    const auto made = api->send({{"actie", "maakaccount"},
                                 {"name", "Piet de Boer"},
                                 {"pass", md5("geheim1")},
                                 {"gratis", "1"},
                                 {"sessie", ""}});
    ASSERT_EQ(made->status(), "ok") << made->raw;
    EXPECT_EQ(made->child(2), "ok");
    EXPECT_EQ(made->child(3), "Piet de Boer");
    const std::string text = made->child(4);
    const std::string session = made->child(5);
    // At least 128 bits in letters and digits (62 symbols: 22 characters).
    EXPECT_GE(session.size(), 22u);
    EXPECT_TRUE(lettersAndDigits(session)) << session;
    EXPECT_TRUE(lettersAndDigits(text)) << text;
    const Player registered{made->child(3), md5(text + session), session};
    EXPECT_EQ(api->act(registered, "checklogin")->status(), "ok");

    // The name is one account whatever its case; the answer gives it as registered.
    const auto logged = loginAnswer("piet de boer", "geheim1");
    ASSERT_EQ(logged->status(), "ok") << logged->raw;
    EXPECT_EQ(logged->child(2), "Piet de Boer");
    EXPECT_NE(logged->child(4), session);
    EXPECT_NE(logged->child(3), text);
    const Player second{logged->child(2), md5(logged->child(3) + logged->child(4)),
                        logged->child(4)};

    // Both sessions live at once.
    EXPECT_EQ(api->act(second, "checklogin")->status(), "ok");
    EXPECT_EQ(api->act(registered, "checklogin")->status(), "ok");
}

TEST_P(AccountsTest, TheStoreKeepsNeitherDigestNorSessionProof) {
    const auto p = api->registerAccount("bewaarder", "geheim1");
    ASSERT_TRUE(p);
    read([&](store::Transaction& tx) {
        const auto account = tx.findAccount("bewaarder");
        ASSERT_TRUE(account);
        EXPECT_TRUE(account->passwordHash.starts_with("$argon2id$")) << account->passwordHash;
        EXPECT_EQ(account->passwordHash.find(md5("geheim1")), std::string::npos);
        const auto session = tx.findSession(p->session);
        ASSERT_TRUE(session);
        EXPECT_NE(session->passHash, p->pass);
        EXPECT_EQ(session->passHash.find(p->pass), std::string::npos);
    });
}

TEST_P(AccountsTest, RegistrationRefusals) {
    ASSERT_TRUE(api->registerAccount("bezet", "geheim1"));
    struct Case {
        Fields fields;
        std::string result;
    };
    const std::vector<Case> cases{
        {{{"name", "BEZET"}, {"pass", md5("anders1")}}, "bestaat"},
        {{{"name", "ab"}, {"pass", md5("geheim1")}}, "naamtekort"},
        {{{"name", std::string(33, 'x')}, {"pass", md5("geheim1")}}, "naamtelang"},
        {{{"name", "a&b=c"}, {"pass", md5("geheim1")}}, "naamongeldig"},
        {{{"name", "   "}, {"pass", md5("geheim1")}}, "naamongeldig"},
        {{{"name", "..."}, {"pass", md5("geheim1")}}, "naamongeldig"},
        {{{"name", "bezet "}, {"pass", md5("geheim1")}}, "naamongeldig"},
        {{{"name", " bezet"}, {"pass", md5("geheim1")}}, "naamongeldig"},
        {{{"name", "goedenaam"}, {"pass", "geheim1"}}, "fout"}, // not a digest
        {{{"name", "goedenaam"}}, "fout"},
        {{{"pass", md5("geheim1")}}, "naamtekort"},
    };
    for (auto c : cases) {
        c.fields["actie"] = "maakaccount";
        c.fields["gratis"] = "1";
        const auto answer = api->send(c.fields);
        EXPECT_EQ(answer->status(), "ok") << answer->raw;
        EXPECT_EQ(answer->child(2), c.result) << formBody(c.fields);
    }
    EXPECT_FALSE(api->login("goedenaam", "geheim1"));
}

// A registration whose answer was lost comes again with the same request id: it gets a
// session; another request for the same name does not.
TEST_P(AccountsTest, ARetriedRegistrationGetsASession) {
    ASSERT_TRUE(api->registerAccount("eenmaal", "geheim1", "reg1"));
    const auto again = api->registerAccount("eenmaal", "geheim1", "reg1");
    ASSERT_TRUE(again);
    EXPECT_EQ(api->act(*again, "checklogin")->status(), "ok");
    EXPECT_FALSE(api->registerAccount("eenmaal", "geheim1", "reg2"));
    EXPECT_FALSE(api->registerAccount("eenmaal", "anders1", "reg1"));
}

// An account whose hash was made with other settings gets one made with the server's own at
// its next successful login; a wrong password changes nothing, and the new hash still lets
// the owner in.
TEST_P(AccountsTest, AnOldHashIsReplacedAtTheNextGoodLogin) {
    ASSERT_TRUE(api->registerAccount("oudhash", "geheim1"));
    const std::int64_t id = server->accountId("oudhash");
    const auto old =
        protocol::hashPassword(md5("geheim1"), protocol::PasswordCost{2, 128u * 1024u});
    ASSERT_TRUE(old);
    std::promise<bool> written;
    server->store().write({[&](store::Transaction& tx) { tx.setPasswordHash(id, *old); },
                           [&](bool ok) { written.set_value(ok); }});
    ASSERT_TRUE(written.get_future().get());
    const auto hashNow = [&] {
        std::string hash;
        read([&](store::Transaction& tx) { hash = tx.findAccount("oudhash")->passwordHash; });
        return hash;
    };

    EXPECT_EQ(loginAnswer("oudhash", "anders1")->status(), "fout");
    EXPECT_EQ(hashNow(), *old);
    EXPECT_EQ(loginAnswer("oudhash", "geheim1")->status(), "ok");
    const std::string rehashed = hashNow();
    EXPECT_NE(rehashed, *old);
    EXPECT_NE(rehashed.find("m=64,t=1"), std::string::npos) << rehashed; // the fixture's cost
    EXPECT_EQ(loginAnswer("oudhash", "geheim1")->status(), "ok");
    EXPECT_EQ(hashNow(), rehashed); // current already: left as it is
}

TEST_P(AccountsTest, WrongLoginsAreRefused) {
    ASSERT_TRUE(api->registerAccount("inlogger", "geheim1"));
    EXPECT_EQ(loginAnswer("inlogger", "geheim2")->status(), "fout");
    EXPECT_EQ(loginAnswer("niemand", "geheim1")->status(), "fout");
    EXPECT_EQ(api->send({{"actie", "login"}, {"name", "inlogger"}, {"pass", "geheim1"}})->status(),
              "fout");
    EXPECT_EQ(loginAnswer("inlogger", "geheim1")->status(), "ok");
}

// A login for a name nobody has, or one refused by the throttle, is checked against a hash
// all the same, so it costs what a wrong password costs: with the hashing pool full it is
// turned away as busy like any other, rather than answered at once.
TEST_P(AccountsTest, RefusedLoginsTakeAHashLikeWrongOnes) {
    ASSERT_TRUE(api->registerAccount("bestaand", "geheim1"));
    HashPoolHold hold(server->hashes());
    while (server->hashes().submit([] {})) {
    }
    for (const char* name : {"niemand", "bestaand"})
        EXPECT_EQ(loginAnswer(name, "geheim2")->status(), "bezet") << name;
    hold.release();
    // The pool works off the jobs that filled it before it has room for another hash.
    std::promise<void> drained;
    while (!server->hashes().submit([&drained] { drained.set_value(); }))
        std::this_thread::yield();
    drained.get_future().wait();
    EXPECT_EQ(loginAnswer("niemand", "geheim1")->status(), "fout");
    EXPECT_EQ(loginAnswer("bestaand", "geheim1")->status(), "ok");
}

// A login turned away because the hashing pool is full was never judged: it books no
// failure, so the owner's right password still works however many were turned away.
TEST_P(AccountsTest, BusyLoginsAreNotFailures) {
    ASSERT_TRUE(api->registerAccount("drukte", "geheim1"));
    HashPoolHold hold(server->hashes());
    while (server->hashes().submit([] {})) {
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(loginAnswer("drukte", "geheim1")->status(), "bezet") << i;
        EXPECT_EQ(loginAnswer("drukte", "geheim2")->status(), "bezet") << i;
    }
    hold.release();
    std::promise<void> drained;
    while (!server->hashes().submit([&drained] { drained.set_value(); }))
        std::this_thread::yield();
    drained.get_future().wait();
    read([&](store::Transaction& tx) {
        const auto account = tx.findAccount("drukte");
        ASSERT_TRUE(account);
        EXPECT_EQ(tx.countAccountLoginFailures(account->id, 0), 0);
    });
    EXPECT_EQ(loginAnswer("drukte", "geheim1")->status(), "ok");
}

// Every way a session proof can be wrong, including another account's good session.
TEST_P(AccountsTest, OnlyTheRightSessionActs) {
    const Player anna = newPlayer("anna");
    const Player bert = newPlayer("bert");
    const std::string annaGame = storedGame(anna);
    const std::vector<std::pair<std::string, Player>> wrong{
        {"wrong pass", {anna.name, md5("x"), anna.session}},
        {"upper-case pass",
         {anna.name,
          [&] {
              std::string up = anna.pass;
              for (char& c : up)
                  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
              return up;
          }(),
          anna.session}},
        {"unknown session", {anna.name, anna.pass, "abc123"}},
        {"empty session", {anna.name, anna.pass, ""}},
        {"empty pass", {anna.name, "", anna.session}},
        {"no name", {"", anna.pass, anna.session}},
        {"bert's session for anna", {anna.name, bert.pass, bert.session}},
        {"anna's session for bert", {bert.name, anna.pass, anna.session}},
        {"anna's pass with bert's session", {bert.name, anna.pass, bert.session}},
    };
    for (const auto& [what, player] : wrong) {
        for (const char* actie : {"checklogin", "status", "geldstorten", "check"}) {
            const auto answer = api->act(player, actie, {{"bedrag", "100"}});
            EXPECT_EQ(answer->status(), "sessie") << what << " " << actie << ": " << answer->raw;
        }
    }
    EXPECT_EQ(storedGame(anna), annaGame);
    EXPECT_EQ(api->act(anna, "checklogin")->status(), "ok");
    EXPECT_EQ(api->act(bert, "checklogin")->status(), "ok");
}

TEST_P(AccountsTest, AnUnusedSessionExpiresAfterThirtyDays) {
    const auto kept = api->registerAccount("trouw", "geheim1");
    const auto left = api->login("trouw", "geheim1");
    ASSERT_TRUE(kept && left);
    for (int i = 0; i < 3; ++i) {
        server->advance(20 * dayMs);
        EXPECT_EQ(api->act(*kept, "checklogin")->status(), "ok") << i;
    }
    EXPECT_EQ(api->act(*left, "checklogin")->status(), "sessie");
    server->advance(30 * dayMs + 1);
    EXPECT_EQ(api->act(*kept, "checklogin")->status(), "sessie");
    // Maintenance removes the expired sessions; the account itself stays.
    server->maintain();
    read([&](store::Transaction& tx) {
        EXPECT_FALSE(tx.findSession(kept->session));
        EXPECT_FALSE(tx.findSession(left->session));
    });
    EXPECT_TRUE(api->login("trouw", "geheim1"));
}

TEST_P(AccountsTest, AVersionNotServedIsToldToUpdate) {
    const auto p = api->registerAccount("oudje", "geheim1");
    ASSERT_TRUE(p);
    for (const char* versie : {"1.12", "", "1.13 ", "2"}) {
        for (const char* actie : {"login", "maakaccount", "checklogin", "status", "bestaatniet"}) {
            Fields fields{{"actie", actie},
                          {"versie", versie},
                          {"name", p->name},
                          {"pass", p->pass},
                          {"sessie", p->session}};
            EXPECT_EQ(api->send(fields)->status(), "update") << versie << " " << actie;
        }
    }
    EXPECT_EQ(api->send({{"actie", "status"}})->status(), "sessie"); // versie 1.13 by default
}

class ThrottleTest : public AccountsTest {
  protected:
    FixtureOptions options() override {
        FixtureOptions o;
        o.dispatcher.loginFailureLimit = 3;
        o.dispatcher.accountFailureLimit = 7;
        o.dispatcher.sessionsPerAccount = 3;
        o.dispatcher.repliesPerSession = 2;
        o.dispatcher.pruneStepRows = 2;
        return o;
    }
};

// After three wrong guesses from one address even the right password is refused there
// for the window; other addresses still get in until the account's own limit.
TEST_P(ThrottleTest, RepeatedFailedLoginsAreRefusedForAWhile) {
    ASSERT_TRUE(api->registerAccount("doelwit", "geheim1"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loginAnswer("doelwit", "fout" + std::to_string(i))->status(), "fout");
    EXPECT_EQ(loginAnswer("doelwit", "geheim1")->status(), "fout");

    Protocol elsewhere(server->port(), "127.0.0.2");
    EXPECT_EQ(loginAnswer("doelwit", "geheim1", elsewhere)->status(), "ok");
    for (int i = 0; i < 3; ++i)
        loginAnswer("doelwit", "fout", elsewhere);
    Protocol third(server->port(), "127.0.0.3");
    loginAnswer("doelwit", "fout", third);
    // Seven failures in all: the account is closed to every address for the window.
    Protocol fourth(server->port(), "127.0.0.4");
    EXPECT_EQ(loginAnswer("doelwit", "geheim1", fourth)->status(), "fout");

    server->advance(15 * 60 * 1000 + 1);
    EXPECT_EQ(loginAnswer("doelwit", "geheim1")->status(), "ok");
}

// Guesses from fifty addresses for an hour: they share the account's small budget, while
// the owner, at an address it logged in from before, gets in at the first try.
TEST_P(ThrottleTest, GuessersFromManyAddressesDoNotLockTheOwnerOut) {
    ASSERT_TRUE(api->registerAccount("eigenaar", "geheim1"));
    const std::int64_t id = server->accountId("eigenaar");
    std::vector<std::unique_ptr<Protocol>> guessers;
    for (int a = 0; a < 50; ++a)
        guessers.push_back(
            std::make_unique<Protocol>(server->port(), "127.0.1." + std::to_string(a + 1)));
    int sent = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int round = 0; round < 4; ++round)
            for (auto& g : guessers) {
                EXPECT_EQ(loginAnswer("eigenaar", "gok" + std::to_string(sent++), *g)->status(),
                          "fout");
            }
        EXPECT_EQ(loginAnswer("eigenaar", "geheim1")->status(), "ok") << quarter;
        server->advance(15 * 60 * 1000 + 1);
    }
    int checked = 0;
    read([&](store::Transaction& tx) { checked = tx.countAccountLoginFailures(id, 0); });
    EXPECT_EQ(sent, 800);
    EXPECT_LE(checked, 4 * 7); // the account's limit per window, four windows
}

// Guesses sent all at once are counted before they are checked, so no more of them are
// checked than the limit allows.
TEST_P(ThrottleTest, ParallelGuessesDoNotSlipPastTheLimit) {
    ASSERT_TRUE(api->registerAccount("doelwit2", "geheim1"));
    const std::int64_t id = server->accountId("doelwit2");
    std::vector<std::future<std::string>> guesses;
    for (int i = 0; i < 12; ++i)
        guesses.push_back(std::async(std::launch::async, [&, i] {
            Protocol own(server->port());
            return loginAnswer("doelwit2", "fout" + std::to_string(i), own)->status();
        }));
    for (auto& g : guesses)
        EXPECT_EQ(g.get(), "fout");
    int failures = 0;
    read([&](store::Transaction& tx) { failures = tx.countLoginFailures(id, "127.0.0.1", 0); });
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(loginAnswer("doelwit2", "geheim1")->status(), "fout");
}

TEST_P(ThrottleTest, AnAccountKeepsItsMostRecentSessions) {
    std::vector<Player> players{*api->registerAccount("veel", "geheim1")};
    for (int i = 0; i < 3; ++i) {
        server->advance(1000);
        players.push_back(*api->login("veel", "geheim1"));
    }
    EXPECT_EQ(api->act(players[0], "checklogin")->status(), "sessie");
    for (std::size_t i = 1; i < players.size(); ++i)
        EXPECT_EQ(api->act(players[i], "checklogin")->status(), "ok") << i;
}

// Maintenance keeps a session's newest stored answers: a repeat of one of those is still
// answered from the store, a much older request id counts as new.
TEST_P(ThrottleTest, MaintenanceKeepsTheNewestAnswers) {
    const Player p = newPlayer("bewaren");
    changeGame(p, [](sw::game::Game& g) { g.district = sw::app_numbers::bankDistrict; });
    const auto deposit = [&](const std::string& id) {
        return api->act(p, "geldstorten", {{"bedrag", "10"}, {"verzoekid", id}});
    };
    for (const char* id : {"a", "b", "c"}) {
        ASSERT_EQ(deposit(id)->status(), "ok");
        server->advance(1);
    }
    server->maintain();
    EXPECT_EQ(deposit("c")->child(3), "30");
    EXPECT_EQ(deposit("b")->child(3), "20");
    EXPECT_EQ(deposit("a")->child(3), "40"); // forgotten: done again
}

// The cap holds as answers are stored, so replayed request ids cannot pile up answers
// until maintenance comes round: the session keeps its newest two.
TEST_P(ThrottleTest, AnswersBeyondTheCapAreForgottenAsTheyAreStored) {
    const Player p = newPlayer("stapelaar");
    changeGame(p, [](sw::game::Game& g) { g.district = sw::app_numbers::bankDistrict; });
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(
            api->act(p, "geldstorten", {{"bedrag", "1"}, {"verzoekid", "r" + std::to_string(i)}})
                ->status(),
            "ok");
        server->advance(1);
    }
    read([&](store::Transaction& tx) {
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(tx.findReply(p.session, "r" + std::to_string(i)).has_value(), i >= 38) << i;
    });
}

// Maintenance removes more than one of its small steps holds, and leaves what is young.
TEST_P(ThrottleTest, MaintenanceRemovesTheOldInSmallSteps) {
    std::vector<Player> players{newPlayer("oudje1")};
    players.push_back(*api->login("oudje1", "geheim1"));
    players.push_back(*api->login("oudje1", "geheim1"));
    changeGame(players[0], [](sw::game::Game& g) { g.district = sw::app_numbers::bankDistrict; });
    int id = 0;
    for (const auto& p : players)
        for (int i = 0; i < 2; ++i)
            api->act(p, "geldstorten",
                     {{"bedrag", "1"}, {"verzoekid", "x" + std::to_string(id++)}});
    const Player young = newPlayer("jong");
    changeGame(young, [](sw::game::Game& g) { g.district = sw::app_numbers::bankDistrict; });
    server->advance(25LL * 3600 * 1000);
    ASSERT_EQ(api->act(young, "geldstorten", {{"bedrag", "1"}, {"verzoekid", "nieuw"}})->status(),
              "ok");
    server->maintain();
    // Answers past their lifetime are not used: the old request ids count as new (each
    // deposit of 1 is done again: the three sessions share one account, whose bank held the
    // six), while the young answer is still given back as it was.
    id = 0;
    for (const auto& p : players)
        for (int i = 0; i < 2; ++i) {
            const auto again = api->act(p, "geldstorten",
                                        {{"bedrag", "1"}, {"verzoekid", "x" + std::to_string(id)}});
            EXPECT_EQ(again->child(3), std::to_string(6 + id + 1)) << id;
            ++id;
        }
    EXPECT_EQ(api->act(young, "geldstorten", {{"bedrag", "1"}, {"verzoekid", "nieuw"}})->child(3),
              "1");
    read([&](store::Transaction& tx) { EXPECT_TRUE(tx.findReply(young.session, "nieuw")); });
    // And the sessions unused for thirty days, more of them than one step takes.
    server->advance(30 * dayMs + 1);
    server->maintain();
    read([&](store::Transaction& tx) {
        for (const auto& p : players)
            EXPECT_FALSE(tx.findSession(p.session));
        EXPECT_FALSE(tx.findSession(young.session));
    });
}

class RegistrationBudgetTest : public AccountsTest {
  protected:
    FixtureOptions options() override {
        FixtureOptions o;
        o.dispatcher.registrationsPerAddress = 3;
        o.dispatcher.registrationsPerPrefix = 5;
        return o;
    }
    std::string made(const std::string& name, Protocol& via) {
        const auto answer = via.send({{"actie", "maakaccount"},
                                      {"name", name},
                                      {"pass", md5("geheim1")},
                                      {"gratis", "1"},
                                      {"sessie", ""}});
        return answer->status() == "ok" ? answer->child(2) : answer->status();
    }
};

// Each address makes a few accounts within the hour, its /24 a few more; the budget is in
// the store, and a refused registration leaves no account behind.
TEST_P(RegistrationBudgetTest, RegistrationsAreLimitedPerAddressAndNetwork) {
    Protocol first(server->port(), "127.0.0.1");
    Protocol second(server->port(), "127.0.0.2");
    Protocol third(server->port(), "127.0.0.3");
    Protocol otherNetwork(server->port(), "127.0.1.1");
    const std::vector<std::tuple<std::string, Protocol*, std::string>> cases{
        {"een", &first, "ok"},         {"twee", &first, "ok"},  {"drie", &first, "ok"},
        {"vier", &first, "bezet"},     {"vijf", &second, "ok"}, {"zes", &second, "ok"},
        {"zeven", &third, "bezet"}, // the /24 has made its five
        {"acht", &otherNetwork, "ok"},
    };
    for (const auto& [name, via, expected] : cases)
        EXPECT_EQ(made(name, *via), expected) << name;
    // A taken name is still answered "bestaat": the budget counts accounts made.
    EXPECT_EQ(made("drie", second), "bestaat");
    read([&](store::Transaction& tx) {
        EXPECT_FALSE(tx.findAccount("vier"));
        EXPECT_FALSE(tx.findAccount("zeven"));
    });
    // Logins are not registrations.
    EXPECT_EQ(loginAnswer("een", "geheim1", first)->status(), "ok");

    server->advance(3600LL * 1000 + 1);
    EXPECT_EQ(made("vier", first), "ok");
    EXPECT_EQ(made("zeven", third), "ok");
    // Maintenance forgets what is older than the hour, and only that.
    server->maintain();
    read([&](store::Transaction& tx) {
        const auto counts = tx.countRegistrations("127.0.0.1", "127.0.0.0/24", 0, false);
        EXPECT_EQ(counts.fromAddress, 1);
        EXPECT_EQ(counts.fromPrefix, 2);
    });
}

SW_INSTANTIATE_BACKENDS(AccountsTest);
SW_INSTANTIATE_BACKENDS(ThrottleTest);
SW_INSTANTIATE_BACKENDS(RegistrationBudgetTest);

} // namespace
} // namespace sw::test
