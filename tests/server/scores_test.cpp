// The leaderboard over HTTP: trips keep it in the same transaction as the game, /scores in
// either language, /scores.json with the same rows, and names written as text.

#include "backend_test.hpp"
#include "game/rules.hpp"

#include <future>
#include <gtest/gtest.h>

namespace sw::test {
namespace {

class ScoresTest : public BackendTest {
  protected:
    std::int64_t worthOf(const Player& player) {
        const auto game = sw::game::decodeGame(sw::game::builtInRules(), storedGame(player));
        if (!game) throw std::runtime_error("stored game cannot be read");
        return sw::game::netWorth(*game);
    }
    // One trip to `district` and its arrival; the worth at the arrival.
    std::int64_t trip(const Player& player, int district) {
        EXPECT_EQ(api->act(player, "verplaats", {{"naarwijk", std::to_string(district)}})->status(),
                  "ok");
        server->advance(60'000);
        EXPECT_EQ(api->act(player, "aangekomen")->status(), "ok");
        return worthOf(player);
    }
    void leaveFight(const Player& player) {
        changeGame(player, [](sw::game::Game& g) { g.fight = {}; });
    }
    std::string json() {
        Client client(server->port());
        return client.request("GET", "/scores.json").body;
    }
};

TEST_P(ScoresTest, TripsKeepTheLeaderboard) {
    EXPECT_EQ(json(), "{\"scores\":[]}\n");
    const Player rijk = newPlayer("Rijk");
    const Player arm = newPlayer("Arm");
    changeGame(rijk, [](sw::game::Game& g) { g.cash = 900'000; });
    const std::int64_t rijkBest = trip(rijk, 2);
    leaveFight(rijk);
    const std::int64_t armBest = trip(arm, 3);
    leaveFight(arm);
    ASSERT_GT(rijkBest, armBest);
    // A poorer arrival leaves the best alone; "now" follows the running game.
    changeGame(rijk, [](sw::game::Game& g) { g.cash = 10; });
    const std::int64_t rijkNow = trip(rijk, 4);
    leaveFight(rijk);
    ASSERT_LT(rijkNow, rijkBest);
    const std::string expected =
        "{\"scores\":[{\"rank\":1,\"name\":\"Rijk\",\"best\":" + std::to_string(rijkBest) +
        ",\"bestTrips\":1,\"playing\":true,\"current\":" + std::to_string(rijkNow) +
        ",\"currentTrips\":2},{\"rank\":2,\"name\":\"Arm\",\"best\":" + std::to_string(armBest) +
        ",\"bestTrips\":1,\"playing\":true,\"current\":" + std::to_string(armBest) +
        ",\"currentTrips\":1}]}\n";
    EXPECT_EQ(json(), expected);
    // A new game is running at once; the best stays.
    ASSERT_EQ(api->act(rijk, "nieuwspel")->status(), "ok");
    EXPECT_NE(json().find("\"best\":" + std::to_string(rijkBest) +
                          ",\"bestTrips\":1,\"playing\":true,\"current\":" +
                          std::to_string(worthOf(rijk)) + ",\"currentTrips\":0}"),
              std::string::npos)
        << json();
}

TEST_P(ScoresTest, ThePageSpeaksTheReadersLanguageAndShowsNamesAsText) {
    const Player henk = newPlayer("Henk");
    trip(henk, 2);
    // Past the name rules, straight into the store.
    std::promise<bool> done;
    server->store().write({[](store::Transaction& tx) {
                               const auto id = tx.createAccount("<script>alert(1)</script>",
                                                                "<script>", "h", "", 1);
                               tx.recordScore(*id, store::ScoreUpdate{1, 1, true}, 1);
                           },
                           [&done](bool ok) { done.set_value(ok); }});
    ASSERT_TRUE(done.get_future().get());

    struct Case {
        std::string acceptLanguage, lang, heading, column;
    };
    const Case cases[] = {
        {"nl-NL,nl;q=0.9,en;q=0.8", "nl", "Ranglijst", "Beste vermogen"},
        {"en-GB,en;q=0.9", "en", "Leaderboard", "Best net worth"},
        {"", "en", "Leaderboard", "Best net worth"},
    };
    for (const Case& c : cases) {
        Client client(server->port());
        std::map<std::string, std::string> headers;
        if (!c.acceptLanguage.empty()) headers["Accept-Language"] = c.acceptLanguage;
        const auto page = client.request("GET", "/scores", "", headers);
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.headers.at("Content-Type"), "text/html; charset=utf-8");
        EXPECT_EQ(page.headers.at("Content-Language"), c.lang);
        EXPECT_EQ(page.headers.at("Content-Security-Policy").find("default-src 'none'"), 0u);
        EXPECT_NE(page.body.find("<html lang=\"" + c.lang + "\">"), std::string::npos);
        EXPECT_NE(page.body.find("<h2>" + c.heading + "</h2>"), std::string::npos);
        EXPECT_NE(page.body.find(c.column), std::string::npos);
        EXPECT_NE(page.body.find(">Henk<span class=\"live\">"), std::string::npos);
        EXPECT_EQ(page.body.find("<script"), std::string::npos);
        EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    }
    const std::string data = json();
    EXPECT_EQ(data.find("<script"), std::string::npos);
    EXPECT_NE(data.find("\"name\":\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""),
              std::string::npos)
        << data;
    // Reading needs no login; only GET is served.
    Client client(server->port());
    EXPECT_EQ(client.request("POST", "/scores").status, 405);
    EXPECT_EQ(client.request("DELETE", "/scores.json").status, 405);
}

class ScoresCacheTest : public ScoresTest {
  protected:
    FixtureOptions options() override {
        FixtureOptions o;
        o.http.scoresMaxAge = std::chrono::hours(1);
        o.http.scoresPerSecond = 0;
        o.http.scoresBurst = 4;
        return o;
    }
};

// The pages are made from the rows read at most once per their age, whoever asks, and each
// address has a budget of pages: past it 429 with a Retry-After, while others are served.
TEST_P(ScoresCacheTest, ThePageIsMadeOnceAndEachAddressHasABudget) {
    Client first(server->port(), "127.0.0.2");
    EXPECT_EQ(first.request("GET", "/scores.json").body, "{\"scores\":[]}\n");
    const Player p = newPlayer("Snel");
    trip(p, 2);
    // Within the age the page is the one made before the trip, in either form.
    EXPECT_EQ(first.request("GET", "/scores.json").body, "{\"scores\":[]}\n");
    const auto html = first.request("GET", "/scores");
    EXPECT_EQ(html.status, 200);
    EXPECT_EQ(html.body.find("Snel"), std::string::npos);
    EXPECT_EQ(first.request("GET", "/scores.json").status, 200);
    const auto refused = first.request("GET", "/scores.json");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.headers.count("Retry-After"), 1u);
    Client other(server->port(), "127.0.0.3");
    EXPECT_EQ(other.request("GET", "/scores").status, 200);
    EXPECT_NE(server->metrics().find("code=\"429\""), std::string::npos);
}

SW_INSTANTIATE_BACKENDS(ScoresTest);
SW_INSTANTIATE_BACKENDS(ScoresCacheTest);

} // namespace
} // namespace sw::test
