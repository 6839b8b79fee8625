// The leaderboard over HTTP: trips keep it in the same transaction as the game, /scores in
// either language, /scores.json with the same rows, and names written as text.

#include "backend_test.hpp"
#include "game/rules.hpp"
#include "http/scores_page.hpp"

#include <future>
#include <gtest/gtest.h>

namespace sw::test {
namespace {

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Expected figures are taken from the game the server has stored, so these tests hold no fixed
// worths that a change of rules would break.
class ScoresTest : public BackendTest {
  protected:
    // Reads the game back from the store, decodes it and values it under the built-in rules. A
    // game that does not decode throws, which fails the test instead of giving a false worth.
    std::int64_t worthOf(const Player& player) {
        const auto game = sw::game::decodeGame(sw::game::builtInRules(), storedGame(player));
        if (!game) throw std::runtime_error("stored game cannot be read");
        return sw::game::netWorth(*game);
    }
    // One trip to `district` and its arrival; the worth at the arrival.
    std::int64_t trip(const Player& player, int district) {
        EXPECT_EQ(api->act(player, "verplaats", {{"naarwijk", std::to_string(district)}})->status(),
                  "ok");
        // The server's clock stands still until a test moves it, so the minute between departure
        // and arrival has to be added by hand.
        server->advance(60'000);
        EXPECT_EQ(api->act(player, "aangekomen")->status(), "ok");
        return worthOf(player);
    }
    // Empties the fight in the stored game, so that the player's next action does not start inside
    // one.
    void leaveFight(const Player& player) {
        changeGame(player, [](sw::game::Game& g) { g.fight = {}; });
    }
    // Opens a new connection for each call and sends no login.
    std::string json() {
        Client client(server->port());
        return client.request("GET", "/scores.json").body;
    }
};

// The runs' rows of the JSON, each as "name score trips state", in the board's order.
std::vector<std::string> runsOf(const std::string& json, const std::string& board) {
    std::vector<std::string> out;
    const auto start = json.find("\"" + board + "\":[");
    if (start == std::string::npos) return out;
    const auto end = json.find(']', start);
    for (auto at = json.find("{\"rank\"", start); at < end; at = json.find("{\"rank\"", at + 1)) {
        const auto field = [&](const std::string& key) {
            const auto k = json.find("\"" + key + "\":", at);
            auto v = json.substr(k + key.size() + 3);
            v = v.substr(0, v.find_first_of(",}"));
            if (!v.empty() && v.front() == '"') v = v.substr(1, v.size() - 2);
            return v;
        };
        out.push_back(field("name") + " " + field("score") + " " + field("trips") + " " +
                      field("state"));
    }
    return out;
}

// Short runs and officers who always hit, so that a test plays a run out and dies at will.
class RunsTest : public ScoresTest {
  protected:
    FixtureOptions options() override {
        FixtureOptions o;
        o.dispatcher.rules.scoreTrips = 3;
        o.dispatcher.rules.policeHitChance = 100;
        return o;
    }
    // A police fight that the next poll, two rounds on (well within the time after which a
    // fight counts as left alone), loses: every officer hits.
    void dieInAFight(const Player& player) {
        changeGame(player, [this](sw::game::Game& g) {
            g.health = 1;
            g.fight = {};
            g.fight.opponent = sw::game::Opponent::police;
            g.fight.officers = 4;
            g.fight.lastRoundMs = g.fight.openMs = server->now();
        });
        server->advance(2 * sw::game::builtInRules().policeRoundMs);
        ASSERT_EQ(api->act(player, "gevechtstatus")->status(), "ok");
    }
    std::string dayQuery(std::int64_t daysBack) {
        const std::int64_t day =
            sw::game::dayOf(sw::game::builtInRules(), server->now()) - daysBack;
        return "?dag=" + sw::http::dayText(day);
    }
    std::string json(const std::string& query = "") {
        Client client(server->port());
        return client.request("GET", "/scores.json" + query).body;
    }
};

// A run is scored at its last trip and keeps that score while the game goes on; a death
// before scores 0, and so does a run left for a new game. The day's board shows the runs
// still being played with their trips so far.
TEST_P(RunsTest, ARunIsScoredAtItsLastTripOrAtDeath) {
    EXPECT_EQ(runsOf(json(), "dayRuns").size(), 0u);
    const Player rijk = newPlayer("Rijk");
    const Player dood = newPlayer("Dood");
    const Player weg = newPlayer("Weg");
    std::int64_t scored = 0;
    for (int district : {2, 3, 4}) {
        changeGame(rijk, [](sw::game::Game& g) { g.cash = 900'000; });
        scored = trip(rijk, district);
        leaveFight(rijk);
    }
    // Far apart, so that a rival's robbery leaves the order.
    changeGame(dood, [](sw::game::Game& g) { g.cash = 10'000; });
    trip(dood, 2);
    leaveFight(dood);
    changeGame(weg, [](sw::game::Game& g) { g.cash = 40'000; });
    const std::int64_t wegWorth = trip(weg, 5);
    leaveFight(weg);
    EXPECT_EQ(runsOf(json(), "dayRuns"),
              (std::vector<std::string>{"Rijk " + std::to_string(scored) + " 3 complete",
                                        "Weg " + std::to_string(wegWorth) + " 1 running",
                                        "Dood " + std::to_string(worthOf(dood)) + " 1 running"}))
        << json();
    // The game goes on, its score stays.
    changeGame(rijk, [](sw::game::Game& g) { g.cash = 5; });
    trip(rijk, 6);
    leaveFight(rijk);
    dieInAFight(dood);
    EXPECT_EQ(api->act(weg, "nieuwspel")->named("telt"), "nee");
    const std::string after = json();
    EXPECT_EQ(runsOf(after, "dayRuns"),
              (std::vector<std::string>{"Rijk " + std::to_string(scored) + " 3 complete",
                                        "Dood 0 1 died", "Weg 0 1 givenUp"}))
        << after;
    EXPECT_EQ(runsOf(after, "runs"), runsOf(after, "dayRuns"));
    EXPECT_NE(after.find("\"name\":\"Rijk\",\"best\":" + std::to_string(scored) +
                         ",\"bestTrips\":3,\"bestDay\":"),
              std::string::npos)
        << after;
    // The page says the same in words.
    Client client(server->port());
    const auto page = client.request("GET", "/scores", "", {{"Accept-Language", "nl"}}).body;
    for (const char* words : {">uitgespeeld<", ">dood bij rit 1<", ">opgegeven bij rit 1<"})
        EXPECT_NE(page.find(words), std::string::npos) << words;
}

// One scored run per account and day: a new game later that day does not count (its answer
// says so, and no board shows it), whether the day's run was given up, died or goes on;
// the next day's first new game does, and yesterday's board keeps yesterday's run.
TEST_P(RunsTest, OneScoredRunADay) {
    const Player p = newPlayer("Dagelijks");
    changeGame(p, [](sw::game::Game& g) { g.cash = 50'000; });
    trip(p, 2);
    leaveFight(p);
    const std::int64_t firstWorth = worthOf(p);
    dieInAFight(p);
    ASSERT_EQ(api->act(p, "overleden")->status(), "ok");
    const auto again = api->act(p, "nieuwspel");
    EXPECT_EQ(again->status(), "ok");
    EXPECT_EQ(again->named("telt"), "nee");
    trip(p, 3);
    leaveFight(p);
    trip(p, 4);
    leaveFight(p);
    trip(p, 5);
    leaveFight(p);
    EXPECT_EQ(runsOf(json(), "dayRuns"), (std::vector<std::string>{"Dagelijks 0 1 died"}));
    EXPECT_EQ(api->act(p, "nieuwspel")->named("telt"), "nee");
    EXPECT_GT(firstWorth, 0); // the death's 0 is not the worth it had

    // Midnight passes: the first new game of the new day is its run, and it plays on into
    // the next day as the new day's run.
    const std::int64_t dayMs = 24LL * 3600 * 1000;
    server->advance(dayMs - server->now() % dayMs);
    EXPECT_EQ(api->act(p, "nieuwspel")->named("telt"), "ja");
    trip(p, 2);
    leaveFight(p);
    EXPECT_EQ(runsOf(json(), "dayRuns"),
              (std::vector<std::string>{"Dagelijks " + std::to_string(worthOf(p)) + " 1 running"}));
    EXPECT_EQ(runsOf(json(dayQuery(1)), "dayRuns"),
              (std::vector<std::string>{"Dagelijks 0 1 died"}));
    EXPECT_NE(json(dayQuery(1)).find("\"dayRuns\":[{"), std::string::npos);
    EXPECT_EQ(runsOf(json(dayQuery(2)), "dayRuns").size(), 0u);
    // The page's links go from day to day.
    Client client(server->port());
    const auto page = client.request("GET", "/scores" + dayQuery(1)).body;
    EXPECT_NE(page.find("href=\"/scores" + dayQuery(2) + "\""), std::string::npos);
    EXPECT_NE(page.find("href=\"/scores" + dayQuery(0) + "\""), std::string::npos);
    // A day to come and any other query are refused.
    const std::string tomorrow =
        "?dag=" + sw::http::dayText(sw::game::dayOf(sw::game::builtInRules(), server->now()) + 1);
    for (const std::string& query : {tomorrow, std::string("?dag=2024-02-30"),
                                     std::string("?dag=2024-2-3"), std::string("?x=1")}) {
        EXPECT_EQ(client.request("GET", "/scores" + query).status, 400) << query;
        EXPECT_EQ(client.request("GET", "/scores.json" + query).status, 400) << query;
    }
}

// Every game begun on one day plays the same city: at each trip number the same district
// has the same prices and price events, whoever plays it and whatever else befell him;
// a game begun the next day plays another city.
TEST_P(RunsTest, GamesOfOneDayPlayTheSameCity) {
    const std::vector<int> route{2, 5, 3, 8, 1, 6, 4, 7, 2, 3};
    const auto pricesAlong = [&](const Player& player) {
        std::vector<std::string> seen;
        const auto game = sw::game::decodeGame(sw::game::builtInRules(), storedGame(player));
        seen.push_back(::testing::PrintToString(game->prices));
        for (const int district : route) {
            const auto moved =
                api->act(player, "verplaats", {{"naarwijk", std::to_string(district)}});
            EXPECT_EQ(moved->status(), "ok");
            const auto g = sw::game::decodeGame(sw::game::builtInRules(), storedGame(player));
            seen.push_back(::testing::PrintToString(g->prices) + " " +
                           moved->named("bericht").value_or(""));
            server->advance(30'000);
            api->act(player, "aangekomen");
            leaveFight(player);
        }
        return seen;
    };
    const std::int64_t dayMs = 24LL * 3600 * 1000;
    server->advance(dayMs - server->now() % dayMs + 3600 * 1000); // 01:00
    const Player eerste = newPlayer("Eerste");
    // The second begins later that day, with other money and a tour price on the way.
    server->advance(3 * 3600 * 1000);
    const Player tweede = newPlayer("Tweede");
    changeGame(tweede, [](sw::game::Game& g) { g.cash = 77'777; });
    const auto first = pricesAlong(eerste);
    const auto second = pricesAlong(tweede);
    EXPECT_EQ(first, second);
    int events = 0;
    for (std::size_t i = 1; i < first.size(); ++i)
        events += first[i].back() != ' ' ? 1 : 0;
    EXPECT_GT(events, 0) << "the route meets no price event; the test shows less than it should";

    server->advance(dayMs - server->now() % dayMs);
    const Player morgen = newPlayer("Morgen");
    const auto next = pricesAlong(morgen);
    ASSERT_EQ(next.size(), first.size());
    int same = 0;
    for (std::size_t i = 0; i < next.size(); ++i)
        same += next[i] == first[i] ? 1 : 0;
    EXPECT_EQ(same, 0);
}

// A game stored before runs were kept plays on with its own prices and is on no board; the
// player's next new game is the day's run.
TEST_P(RunsTest, AGameOfAnOlderVersionPlaysOnUnscored) {
    const auto registered = api->registerAccount("Oud", "geheim1");
    ASSERT_TRUE(registered);
    const Player p = *registered;
    sw::game::Random rng(7);
    std::string text = sw::game::encodeGame(sw::game::newGame(sw::game::builtInRules(), rng));
    for (const char* key : {"day", "scored", "runend", "fightrobbed"}) {
        const auto at = text.find(std::string("\n") + key + "=");
        text.erase(at + 1, text.find('\n', at + 1) - at);
    }
    text.replace(0, text.find('\n'), "straatwaarde-game 4");
    server->putGame(server->accountId(p.name), text);
    for (int district : {2, 3, 4, 5}) {
        trip(p, district);
        leaveFight(p);
    }
    const auto game = sw::game::decodeGame(sw::game::builtInRules(), storedGame(p));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->day, -1);
    EXPECT_EQ(game->trips, 4);
    EXPECT_EQ(runsOf(json(), "dayRuns").size(), 0u);
    EXPECT_EQ(runsOf(json(), "runs").size(), 0u);
    EXPECT_EQ(api->act(p, "nieuwspel")->named("telt"), "ja");
    EXPECT_EQ(runsOf(json(), "dayRuns").size(), 1u);
}

TEST_P(ScoresTest, ThePageSpeaksTheReadersLanguageAndShowsNamesAsText) {
    const Player henk = newPlayer("Henk");
    trip(henk, 2);
    // Past the name rules, straight into the store.
    std::promise<bool> done;
    const std::int64_t today = sw::game::dayOf(sw::game::builtInRules(), server->now());
    server->store().write({[today](store::Transaction& tx) {
                               const auto id = tx.createAccount("<script>alert(1)</script>",
                                                                "<script>", "h", "", 1);
                               tx.recordRun(*id, store::RunUpdate{today, 1, 1, 1}, 1);
                           },
                           [&done](bool ok) { done.set_value(ok); }});
    ASSERT_TRUE(done.get_future().get());

    struct Case {
        std::string acceptLanguage, lang, heading, column;
    };
    const Case cases[] = {
        {"nl-NL,nl;q=0.9,en;q=0.8", "nl", "Ranglijst", "Beste run per speler"},
        {"en-GB,en;q=0.9", "en", "Leaderboard", "Each player&#39;s best run"},
        {"", "en", "Leaderboard", "Each player&#39;s best run"},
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
        // On each of the three boards.
        EXPECT_EQ(count(page.body, "&lt;script&gt;alert(1)&lt;/script&gt;"), 3u);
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
    const std::string empty = first.request("GET", "/scores.json").body;
    EXPECT_NE(empty.find("\"dayRuns\":[]"), std::string::npos) << empty;
    const Player p = newPlayer("Snel");
    trip(p, 2);
    // Within the age the page is the one made before the trip, in either form.
    EXPECT_EQ(first.request("GET", "/scores.json").body, empty);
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
SW_INSTANTIATE_BACKENDS(RunsTest);

} // namespace
} // namespace sw::test
