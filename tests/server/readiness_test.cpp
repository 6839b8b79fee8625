// Readiness: /readyz asks the store with one probe at a time and answers 503 when the store
// cannot answer in time; a frozen PostgreSQL (behind a relay the test freezes) makes
// requests fail as "storing" instead of waiting for ever, and the store recovers after.

#include "backend_test.hpp"
#include "freezable_relay.hpp"
#include "http/readiness.hpp"
#include "store/postgres_store.hpp"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace sw::test {
namespace {

using namespace std::chrono_literals;

// A probe the test answers by hand.
struct HeldProbe {
    int calls = 0;
    std::function<void(bool)> done;
    http::Readiness::Probe probe() {
        return [this](std::function<void(bool)> d) {
            ++calls;
            done = std::move(d);
        };
    }
};

TEST(Readiness, ChecksWhileAProbeIsOutShareIt) {
    HeldProbe held;
    http::Readiness readiness(held.probe(), 1h);
    std::vector<int> answers;
    for (int i = 0; i < 20; ++i)
        readiness.check([&answers](bool ready) { answers.push_back(ready ? 1 : 0); });
    EXPECT_EQ(held.calls, 1);
    EXPECT_TRUE(answers.empty());
    held.done(true);
    EXPECT_EQ(answers, std::vector<int>(20, 1));
    // The next check asks again; a store that failed is not ready.
    readiness.check([&answers](bool ready) { answers.push_back(ready ? 1 : 0); });
    EXPECT_EQ(held.calls, 2);
    held.done(false);
    EXPECT_EQ(answers.back(), 0);
}

TEST(Readiness, AStuckProbeIsNotRepeated) {
    HeldProbe held;
    // Every deadline is past at once: the callers answer "not ready" themselves.
    http::Readiness readiness(held.probe(), 0ms);
    int answered = 0;
    for (int i = 0; i < 5; ++i) {
        const auto deadline = readiness.check([&answered](bool) { ++answered; });
        EXPECT_LE(deadline, http::Readiness::Clock::now());
    }
    EXPECT_EQ(held.calls, 1);
    // The late answer reaches nobody; only then is the store asked again.
    held.done(true);
    EXPECT_EQ(answered, 0);
    readiness.check([](bool) {});
    EXPECT_EQ(held.calls, 2);
}

class ReadyzTest : public BackendTest {};

TEST_P(ReadyzTest, AStoreThatAnswersIsReady) {
    Client client(server->port());
    const auto ready = client.request("GET", "/readyz");
    EXPECT_EQ(ready.status, 200);
    EXPECT_EQ(ready.body, "ok\n");
    EXPECT_EQ(client.request("POST", "/readyz").status, 405);
}

SW_INSTANTIATE_BACKENDS(ReadyzTest);

// PostgreSQL behind the relay, with short time-outs.
class FrozenPostgresTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto base = PgSchema::baseUrl();
        if (!base) GTEST_SKIP() << "STRAATWAARDE_TEST_PG is not set; PostgreSQL tests skipped";
        const std::string socket = pgSocketPath(*base);
        if (socket.empty()) GTEST_SKIP() << "the test cluster has no unix socket to relay to";
        relay = std::make_unique<FreezableRelay>(socket);
        FixtureOptions options;
        options.http.readyTimeout = 300ms;
        options.pgTimeouts.connectSeconds = 2;
        options.pgTimeouts.statement = 300ms;
        options.pgTimeouts.answer = 1000ms;
        const std::uint16_t port = relay->port();
        options.pgAddress = [port](const std::string& url) { return pgUrlThrough(url, port); };
        server = std::make_unique<TestServer>("postgresql", options);
    }
    void TearDown() override {
        if (relay) relay->thaw();
        server.reset();
        relay.reset();
    }

    // Runs a request on a thread of its own; a server that does not answer within half a
    // minute fails the test, and the thaw then lets the request end.
    template <class Request> auto answered(Request request) {
        auto result = std::async(std::launch::async, request);
        if (result.wait_for(30s) != std::future_status::ready) {
            relay->thaw();
            ADD_FAILURE() << "no answer while PostgreSQL was frozen";
        }
        return result.get();
    }

    std::unique_ptr<FreezableRelay> relay;
    std::unique_ptr<TestServer> server;
};

// PostgreSQL restarted while the server idled: every pooled connection is closed, which the
// server learns only by using it. A job that finds its connection closed before its COMMIT
// went out runs again on a new one, so no request and no readiness probe fails.
TEST_F(FrozenPostgresTest, ARestartedDatabaseFailsNoRequest) {
    Protocol api(server->port());
    const auto player = api.registerAccount("herstart", "geheim1");
    ASSERT_TRUE(player);
    ASSERT_EQ(api.act(*player, "nieuwspel")->status(), "ok");
    Client probe(server->port());
    // Every pooled connection has been used, so each is open when the database goes.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(probe.request("GET", "/readyz").status, 200);

    relay->dropAll();
    int failed = 0;
    for (int i = 0; i < 12; ++i) {
        failed += probe.request("GET", "/readyz").status != 200;
        failed += api.act(*player, "status")->status() != "ok";
        failed += api.act(*player, "nieuwspel")->status() != "ok";
    }
    EXPECT_EQ(failed, 0);
}

// A plan's write is its job's first statement and goes out with its commit. On a pooled
// connection that PostgreSQL closed while it idled, it is found closed before it goes, and
// the job runs again on a new connection, instead of failing as a write whose fate is not
// known.
TEST_F(FrozenPostgresTest, APlanOnAClosedConnectionRunsAgain) {
    PgSchema schema(*PgSchema::baseUrl());
    store::PostgresStore pool(pgUrlThrough(schema.url(), relay->port()), 2);
    const auto run = [&](std::function<void(store::Transaction&)> work) {
        return runStoreJob(pool, true, std::move(work));
    };
    std::int64_t id = 0;
    ASSERT_TRUE(run([&](store::Transaction& tx) {
        id = *tx.createAccount("Herstart", "herstart", "h", "", 1);
        tx.createSession(store::SessionRow{"s1", id, "p", 1, 1}, 5);
    }));

    // Both connections used (two jobs held at once), then closed: the plan cannot miss one.
    std::promise<void> go;
    const std::shared_future<void> held = go.get_future().share();
    std::vector<std::future<bool>> holders;
    for (int i = 0; i < 2; ++i)
        holders.push_back(std::async(std::launch::async, [&] {
            return run([&](store::Transaction& tx) {
                tx.findAccount("herstart");
                held.wait();
            });
        }));
    go.set_value();
    for (auto& h : holders)
        ASSERT_TRUE(h.get());
    relay->dropAll();
    store::GameWrite plan;
    plan.accountId = id;
    plan.sessionId = "s1";
    plan.version = 0;
    plan.game = "new game";
    plan.nowMs = 2;
    std::promise<bool> written;
    bool again = false;
    pool.writePlan(
        plan, [&again](store::Transaction&) { again = true; },
        [&written](bool ok) { written.set_value(ok); });
    EXPECT_TRUE(written.get_future().get());
    EXPECT_FALSE(again);
    std::optional<std::string> game;
    EXPECT_TRUE(run([&](store::Transaction& tx) { game = tx.loadGame(id, false); }));
    EXPECT_EQ(game, "new game");
}

// The same before the pool's connections were ever used: each was made at the start and
// is set up at its first job, which then finds it closed. It is made again for that job.
TEST_F(FrozenPostgresTest, ARestartBeforeTheFirstRequestFailsNoRequest) {
    relay->dropAll();
    Client probe(server->port());
    int failed = 0;
    for (int i = 0; i < 12; ++i)
        failed += probe.request("GET", "/readyz").status != 200;
    Protocol api(server->port());
    const auto player = api.registerAccount("laatstart", "geheim1");
    ASSERT_TRUE(player);
    for (int i = 0; i < 12; ++i)
        failed += api.act(*player, "nieuwspel")->status() != "ok";
    EXPECT_EQ(failed, 0);
}

TEST_F(FrozenPostgresTest, AFrozenDatabaseIsNotReadyAndRequestsEnd) {
    Protocol api(server->port());
    const auto player = api.registerAccount("bevroren", "geheim1");
    ASSERT_TRUE(player);
    ASSERT_EQ(api.act(*player, "nieuwspel")->status(), "ok");
    Client probe(server->port());
    ASSERT_EQ(probe.request("GET", "/readyz").status, 200);

    relay->freeze();
    EXPECT_EQ(answered([&] { return probe.request("GET", "/readyz").status; }), 503);
    // Liveness is about the process, which is fine.
    EXPECT_EQ(answered([&] { return probe.request("GET", "/healthz").status; }), 200);
    // A read and a write each end as "storing" once their statement's deadline passes.
    EXPECT_EQ(answered([&] { return api.act(*player, "status")->status(); }), "storing");
    EXPECT_EQ(answered([&] {
                  return api.act(*player, "verplaats", {{"naarwijk", "2"}})->status();
              }),
              "storing");
    EXPECT_EQ(answered([&] { return probe.request("GET", "/readyz").status; }), 503);

    // Thawed, the dropped connections are made again and the store answers.
    relay->thaw();
    int status = 0;
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        status = probe.request("GET", "/readyz").status;
        if (status != 200) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(status, 200);
    std::string action;
    for (int attempt = 0; attempt < 20 && action != "ok"; ++attempt)
        action = api.act(*player, "status")->status();
    EXPECT_EQ(action, "ok");
}

} // namespace
} // namespace sw::test
