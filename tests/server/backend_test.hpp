/*
 * Runs each test against a real server and the store named by the test parameter. SetUp starts the
 * server and connects a `Protocol` client to its port; the helpers then register accounts through
 * that client or edit the stored game behind its back, and TearDown undoes both. Server and store
 * share nothing between tests.
 */
#pragma once
// A test fixture run once per store: a fresh real server on loopback for every test.

#include "game/game.hpp"
#include "server_fixture.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace sw::test {

class BackendTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        // gtest still calls TearDown after a skip; both pointers are null then and reset() does
        // nothing.
        if (!Backend{GetParam()}.available())
            GTEST_SKIP() << "STRAATWAARDE_TEST_PG is not set; PostgreSQL tests skipped";
        server = std::make_unique<TestServer>(GetParam(), options());
        api = std::make_unique<Protocol>(server->port());
    }
    void TearDown() override {
        // The client goes before the server whose port it was given.
        api.reset();
        server.reset();
    }
    // Called from SetUp, not from a constructor, so an override in a derived suite takes effect.
    virtual FixtureOptions options() { return {}; }

    // A registered account with a new game.
    Player newPlayer(const std::string& name) {
        auto player = api->registerAccount(name, "geheim1");
        if (!player) throw std::runtime_error("registration of " + name + " failed");
        const auto started = api->act(*player, "nieuwspel");
        if (started->status() != "ok") throw std::runtime_error("nieuwspel: " + started->raw);
        return *player;
    }

    // The player's stored game, read and changed by `change`, written back.
    template <class Change> void changeGame(const Player& player, Change change) {
        const std::int64_t id = server->accountId(player.name);
        auto game = sw::game::decodeGame(sw::game::builtInRules(), server->storedGame(id).value());
        if (!game) throw std::runtime_error("stored game cannot be read");
        change(*game);
        server->putGame(id, sw::game::encodeGame(*game));
    }

    // An account without a stored game gives "".
    std::string storedGame(const Player& player) {
        return server->storedGame(server->accountId(player.name)).value_or("");
    }

    std::unique_ptr<TestServer> server;
    std::unique_ptr<Protocol> api;
};

// Becomes the test name's suffix, as in Stores/Suite.Test/sqlite.
inline std::string backendName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

} // namespace sw::test

#define SW_INSTANTIATE_BACKENDS(Suite)                                                             \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::Values("sqlite", "postgresql"),             \
                             sw::test::backendName)
