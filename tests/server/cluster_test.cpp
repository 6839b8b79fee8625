// Two servers on one PostgreSQL database, as behind a load balancer: whatever one server
// did, the other sees, and nothing either keeps for itself can make them disagree.

#include "server_fixture.hpp"
#include "store/migrations.hpp"

#include <future>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sw::test {
namespace {

using Fields = std::map<std::string, std::string>;

class TwoServersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!PgSchema::baseUrl()) GTEST_SKIP() << "STRAATWAARDE_TEST_PG is not set";
        FixtureOptions o;
        o.dispatcher.loginFailureLimit = 3;
        o.dispatcher.registrationsPerAddress = 2;
        o.dispatcher.registrationsPerPrefix = 100;
        o.dispatcher.sessionsPerAccount = 2;
        a = std::make_unique<TestServer>("postgresql", o);
        const std::string shared = a->dbSpec();
        o.pgAddress = [shared](const std::string&) { return shared; };
        b = std::make_unique<TestServer>("postgresql", o);
        onA = std::make_unique<Protocol>(a->port());
        onB = std::make_unique<Protocol>(b->port());
    }
    void TearDown() override {
        onA.reset();
        onB.reset();
        b.reset();
        a.reset();
    }
    void advance(std::int64_t ms) {
        a->advance(ms);
        b->advance(ms);
    }

    Player newPlayer(const std::string& name) {
        auto player = onA->registerAccount(name, "geheim1");
        if (!player) throw std::runtime_error("registration of " + name + " failed");
        if (onA->act(*player, "nieuwspel")->status() != "ok")
            throw std::runtime_error("nieuwspel failed");
        return *player;
    }
    static std::string cash(Protocol& on, const Player& p) {
        return on.act(p, "status")->named("geldcontant").value_or("<none>");
    }
    // The cheapest drug on sale here and its price.
    static std::pair<int, std::int64_t> cheapestDrug(Protocol& on, const Player& p) {
        const auto answer = on.act(p, "status");
        // The first list under <drugs> holds the prices.
        auto prices = answer->doc.document_element().child("drugs").first_child();
        while (prices && prices.type() != pugi::node_element)
            prices = prices.next_sibling();
        int best = 0;
        std::int64_t bestPrice = 0;
        int i = 0;
        for (auto e = prices.first_child(); e; e = e.next_sibling()) {
            if (e.type() != pugi::node_element) continue;
            ++i;
            const std::int64_t price = std::stoll(e.text().get());
            if (price > 0 && (best == 0 || price < bestPrice)) {
                best = i;
                bestPrice = price;
            }
        }
        return {best, bestPrice};
    }
    std::unique_ptr<Answer> login(Protocol& on, const std::string& name,
                                  const std::string& password) {
        return on.send({{"actie", "login"},
                        {"name", name},
                        {"pass", md5(password)},
                        {"gratis", "1"},
                        {"sessie", ""}});
    }

    std::unique_ptr<TestServer> a;
    std::unique_ptr<TestServer> b;
    std::unique_ptr<Protocol> onA;
    std::unique_ptr<Protocol> onB;
};

// A client whose answer was lost retries through the balancer and may reach the other
// server: it gets the first answer, and the purchase is made once.
TEST_F(TwoServersTest, ARetryOnTheOtherServerGetsTheStoredAnswer) {
    const Player p = newPlayer("herhaler");
    const auto [drug, price] = cheapestDrug(*onA, p);
    ASSERT_GT(drug, 0);
    const Fields buy{{"drugsnummer", std::to_string(drug)}, {"aantal", "1"}, {"verzoekid", "r1"}};
    const auto first = onA->act(p, "koopdrugs", buy);
    ASSERT_EQ(first->status(), "ok") << first->raw;
    EXPECT_EQ(onB->act(p, "koopdrugs", buy)->raw, first->raw);
    EXPECT_EQ(cash(*onB, p), std::to_string(2000 - price));
    // A trip retried on the other server: one move, one round of interest.
    const Fields trip{{"naarwijk", "2"}, {"verzoekid", "r2"}};
    const auto moved = onB->act(p, "verplaats", trip);
    ASSERT_EQ(moved->status(), "ok");
    const std::string loan = onA->act(p, "status")->named("lening").value_or("");
    EXPECT_EQ(onA->act(p, "verplaats", trip)->raw, moved->raw);
    EXPECT_EQ(onB->act(p, "status")->named("lening").value_or(""), loan);
}

// Two sessions of one account, one on each server, buying at once from several
// connections: every answered purchase is in the game, and no cash comes from nowhere.
TEST_F(TwoServersTest, TwoSessionsOnTwoServersLoseNoUpdate) {
    const Player first = newPlayer("tweeling");
    const auto second = onB->login("tweeling", "geheim1");
    ASSERT_TRUE(second);
    const auto [drug, price] = cheapestDrug(*onA, first);
    ASSERT_GT(drug, 0);
    constexpr int perServer = 4;
    constexpr int buysEach = 10;
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::future<int>> buyers;
    for (int s = 0; s < 2 * perServer; ++s) {
        const std::uint16_t port = s % 2 == 0 ? a->port() : b->port();
        const Player& player = s % 2 == 0 ? first : *second;
        buyers.push_back(std::async(std::launch::async, [&, port, s] {
            Protocol own(port);
            start.wait();
            int ok = 0;
            for (int i = 0; i < buysEach; ++i) {
                const auto answer = own.act(player, "koopdrugs",
                                            {{"drugsnummer", std::to_string(drug)},
                                             {"aantal", "1"},
                                             {"verzoekid", "k" + std::to_string(s * 100 + i)}});
                ok += answer->status() == "ok" ? 1 : 0;
            }
            return ok;
        }));
    }
    go.set_value();
    int bought = 0;
    for (auto& f : buyers)
        bought += f.get();
    ASSERT_GT(bought, 0);
    EXPECT_EQ(cash(*onA, first), std::to_string(2000 - bought * price));
    EXPECT_EQ(cash(*onB, *second), std::to_string(2000 - bought * price));
}

// One server's status answers are kept per thread for the stored game they came from:
// after the other server changed the game they are not sent again.
TEST_F(TwoServersTest, NoServerAnswersFromAGameTheOtherChanged) {
    const Player p = newPlayer("volger");
    std::vector<std::unique_ptr<Protocol>> onAEach;
    for (int i = 0; i < 4; ++i) // several connections reach each of a's threads
        onAEach.push_back(std::make_unique<Protocol>(a->port()));
    for (auto& c : onAEach)
        ASSERT_EQ(cash(*c, p), "2000");
    const auto [drug, price] = cheapestDrug(*onB, p);
    ASSERT_EQ(onB->act(p, "koopdrugs", {{"drugsnummer", std::to_string(drug)}, {"aantal", "1"}})
                  ->status(),
              "ok");
    for (auto& c : onAEach)
        EXPECT_EQ(cash(*c, p), std::to_string(2000 - price));
}

// The login budget, the registration budget and the sessions are in the database: a
// guesser gains nothing by spreading over servers, and a session ended on one server is
// ended on all.
TEST_F(TwoServersTest, BudgetsAndSessionsHoldAcrossServers) {
    ASSERT_TRUE(onA->registerAccount("een", "geheim1"));
    ASSERT_TRUE(onB->registerAccount("twee", "geheim1"));
    EXPECT_EQ(onA->send({{"actie", "maakaccount"},
                         {"name", "drie"},
                         {"pass", md5("geheim1")},
                         {"gratis", "1"},
                         {"sessie", ""}})
                  ->status(),
              "bezet"); // two from this address, one on each server

    EXPECT_EQ(login(*onA, "een", "fout1")->status(), "fout");
    EXPECT_EQ(login(*onB, "een", "fout2")->status(), "fout");
    EXPECT_EQ(login(*onA, "een", "fout3")->status(), "fout");
    EXPECT_EQ(login(*onB, "een", "geheim1")->status(), "fout");
    EXPECT_EQ(login(*onA, "een", "geheim1")->status(), "fout");
    advance(15 * 60 * 1000 + 1);
    const auto onFirst = onA->login("een", "geheim1");
    ASSERT_TRUE(onFirst);
    EXPECT_EQ(onB->act(*onFirst, "nieuwspel")->status(), "ok");
    // Two sessions an account here (the registration's was the first): two more logins
    // through the other server end the one made on this one.
    advance(1000); // the newest sessions are kept: one second apart
    ASSERT_TRUE(onB->login("een", "geheim1"));
    advance(1000);
    const auto onSecond = onB->login("een", "geheim1");
    ASSERT_TRUE(onSecond);
    EXPECT_NE(onA->act(*onFirst, "status")->status(), "ok");
    EXPECT_NE(onB->act(*onFirst, "status")->status(), "ok");
    EXPECT_EQ(onA->act(*onSecond, "status")->status(), "ok");
}

// Maintenance runs on every server on its own clock: at once on both it removes what is
// old, each step of one waiting for or skipping the other's, and neither fails.
TEST_F(TwoServersTest, MaintenanceMayRunOnBothAtOnce) {
    for (int i = 0; i < 6; ++i) {
        Protocol from(a->port(), "127.0.2." + std::to_string(i + 1));
        ASSERT_TRUE(from.registerAccount("oud" + std::to_string(i), "geheim1"));
        login(from, "oud" + std::to_string(i), "fout");
    }
    advance(31LL * 24 * 3600 * 1000);
    for (int round = 0; round < 3; ++round) {
        auto onOne = std::async(std::launch::async, [&] { a->maintain(); });
        auto onOther = std::async(std::launch::async, [&] { b->maintain(); });
        EXPECT_NO_THROW(onOne.get());
        EXPECT_NO_THROW(onOther.get());
    }
    // The old sessions are gone: a fresh login still works.
    Protocol from(b->port(), "127.0.2.1");
    EXPECT_TRUE(from.login("oud0", "geheim1"));
}

// Servers started at once on an empty database: every one comes up, and the schema is made
// once (the migrations take a lock of the database's).
TEST(ClusterStartTest, ServersStartedAtOnceMakeTheSchemaOnce) {
    const auto base = PgSchema::baseUrl();
    if (!base) GTEST_SKIP() << "STRAATWAARDE_TEST_PG is not set";
    PgSchema schema(*base);
    constexpr int servers = 4;
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::future<bool>> started;
    for (int i = 0; i < servers; ++i)
        started.push_back(std::async(std::launch::async, [&] {
            start.wait();
            try {
                store::PostgresStore store(schema.url(), 1, [](const std::string&) {});
                store.stop();
                return true;
            } catch (const std::exception&) {
                return false;
            }
        }));
    go.set_value();
    for (auto& s : started)
        EXPECT_TRUE(s.get());
    PGconn* conn = PQconnectdb(schema.url().c_str());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* r = PQexec(conn, "SELECT count(*), count(DISTINCT version), max(version) FROM "
                               "schema_version");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    const std::string steps = std::to_string(store::postgresMigrations().size());
    EXPECT_EQ(std::string(PQgetvalue(r, 0, 0)), steps);
    EXPECT_EQ(std::string(PQgetvalue(r, 0, 1)), steps);
    EXPECT_EQ(std::string(PQgetvalue(r, 0, 2)), steps);
    PQclear(r);
    PQfinish(conn);
}

} // namespace
} // namespace sw::test
