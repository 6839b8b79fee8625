/*
 * Checks the text form of a game: a header line naming the format version, then one key=value line
 * per stored field. Games are built in memory, turned into text by encodeGame, edited as text
 * where a case needs it, and given to decodeGame, which returns an empty optional for text it
 * refuses. The texts of older versions are made by a chain of helpers, each taking the next newer
 * text, dropping the keys its version lacked and rewriting the header. The tests cover exact round
 * trips, refusal of broken texts, upgrades from versions 1 to 4, and random damage.
 */
#include "game/rules.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sw::game::test {
namespace {

// Sets many fields to distinct values so that a lost or swapped field shows in a comparison. The
// values must also agree with each other or decodeGame refuses the game: transport 4 needs
// owned[3], paid[10] needs units[10], and guns may number at most 2 plus the group, so 3 fits 2 +
// 4 and the rival's 2 fits 2 + 7.
Game fightingGame() {
    Game g = plainGame();
    g.district = 6;
    g.owned[3] = true;
    g.transport = 4;
    g.cash = 123456;
    g.bank = 99;
    g.loan = 0;
    g.health = 37;
    g.prostitutes = 4;
    g.weapons = 3;
    g.units[10] = 5;
    g.paid[10] = 321;
    g.trips = 17;
    // Equal to trips, which is also what decoding gives a text without loansince, so the tests of
    // versions 1 and 2 need not adjust it. One more, 18, would be refused.
    g.loanSince = 17; // as older versions start the loan shark's clock
    g.arrivalPending = true;
    g.tutorial = Tutorial{2, 400, true};
    g.fight.opponent = Opponent::rival;
    g.fight.name = "Kees de Kraker";
    g.fight.prostitutes = 7;
    g.fight.weapons = 2;
    g.fight.health = 55;
    g.fight.lastRoundMs = -5000; // a clock before the epoch still reads back
    g.fight.shotFired = true;
    g.fight.lastShotMs = 1'700'000'000'000;
    // Differs from lastRoundMs on purpose: a round trip that mixed up the two would fail. Tests of
    // versions without fightopen must first set them equal.
    g.fight.openMs = -7000;
    g.letters = "mhsm";
    // Hits may not exceed trials, and the third number may not exceed 10000 per trial: 60000 is
    // within 12 * 10000 here, while 3 trials with 30001 are refused below.
    g.shots = Claims{12, 7, 60000};
    g.directHits = Claims{5, 1, 7000};
    g.flights = Claims{9, 2, 44100};
    return g;
}

// The text with the line of `key` replaced (or removed when `line` is empty).
std::string withLine(std::string text, const std::string& key, const std::string& line) {
    // The leading newline ties the match to the start of a line, so "weapons" does not hit
    // "fightweapons". The key must be present: from npos, at + 1 wraps to 0 and the header would
    // be replaced instead.
    const std::size_t at = text.find("\n" + key + "=");
    const std::size_t end = text.find('\n', at + 1);
    // The range starts after the previous newline and includes the line's own, so removal leaves
    // no blank line. With newlines at 10 and 17, the 7 characters 11 to 17 go. A `line` holding a
    // newline itself puts in two lines.
    text.replace(at + 1, end - at, line.empty() ? "" : line + "\n");
    return text;
}
std::string withLine(const Game& g, const std::string& key, const std::string& line) {
    return withLine(encodeGame(g), key, line);
}

// The game as version 4 of the format stored it: without the fields version 5 added.
std::string asVersion4(const Game& g) {
    // Both the keys and the header must change, because decodeGame refuses a version 4 header
    // above the newer keys.
    std::string text = encodeGame(g);
    for (const char* key : {"day", "scored", "runend", "fightrobbed"})
        text = withLine(text, key, "");
    text.replace(0, text.find('\n'), "straatwaarde-game 4");
    return text;
}

// The game as version 3 of the format stored it: without the fields versions 4 and 5 added.
std::string asVersion3(const Game& g) {
    std::string text = withLine(asVersion4(g), "loansince", "");
    text.replace(0, text.find('\n'), "straatwaarde-game 3");
    return text;
}

// The game as version 2 of the format stored it: without the fields versions 3 and 4 added.
std::string asVersion2(const Game& g) {
    // Builds on the version 3 text, so loansince and the version 5 keys are already gone and only
    // the keys new in version 3 remain to be dropped.
    std::string text = asVersion3(g);
    for (const char* key : {"fightopen", "letters", "shots", "directhits", "flights"})
        text = withLine(text, key, "");
    text.replace(0, text.find('\n'), "straatwaarde-game 2");
    return text;
}

TEST(GameText, RoundTripKeepsEveryField) {
    Random rng{3};
    for (const Game& g : {newGame(R, rng), fightingGame(), plainGame()}) {
        const auto back = decodeGame(R, encodeGame(g));
        ASSERT_TRUE(back.has_value()) << encodeGame(g);
        EXPECT_EQ(*back, g);
    }
    // A police fight is described by officers instead of a name, group and health, so it needs a
    // round trip of its own.
    Game police = plainGame();
    police.fight.opponent = Opponent::police;
    police.fight.officers = 3;
    police.fight.lastRoundMs = 42;
    ASSERT_TRUE(decodeGame(R, encodeGame(police)).has_value());
    EXPECT_EQ(*decodeGame(R, encodeGame(police)), police);

    // The lines may come in any order.
    const std::string text = encodeGame(fightingGame());
    // The header is kept apart, since only the lines after it may change places.
    const std::size_t body = text.find('\n') + 1;
    std::vector<std::string> lines;
    for (std::size_t at = body; at < text.size();) {
        // One past the newline, so each piece keeps its line end and can be joined in any order.
        // This relies on the text ending in a newline; otherwise npos + 1 gives 0 and the loop
        // would start over without end.
        const std::size_t end = text.find('\n', at) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    std::string reversed = text.substr(0, body);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        reversed += *it;
    EXPECT_EQ(decodeGame(R, reversed), fightingGame());
}

TEST(GameText, RejectsGarbageAndBrokenGames) {
    const Game g = fightingGame();
    const std::string good = encodeGame(g);
    // The unedited text must be accepted first, or the refusals below would prove nothing about
    // the edits.
    ASSERT_TRUE(decodeGame(R, good).has_value());
    // Pairs of a label, printed on failure, and a text to refuse. Most change one thing in the
    // good text, often just past a limit: 7 guns where 2 + 4 are allowed, 10 for the rival where 2
    // + 7 are. Putting "bank=5" in place of cash keeps the number of lines right, so counting
    // lines alone would not catch it.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"empty", ""},
        {"words", "hello world"},
        {"header only", "straatwaarde-game 4\n"},
        {"old header only", "straatwaarde-game 1\n"},
        {"other version", "straatwaarde-game 6" + good.substr(good.find('\n'))},
        {"version 4 with the new keys", "straatwaarde-game 4" + good.substr(good.find('\n'))},
        {"version 3 with the new key", "straatwaarde-game 3" + good.substr(good.find('\n'))},
        {"version 2 with the new keys", "straatwaarde-game 2" + good.substr(good.find('\n'))},
        {"old version without its own key", "straatwaarde-game 1" + good.substr(good.find('\n'))},
        {"old key in the new version", good + "arrivalintro=0\n"},
        {"no final newline", good.substr(0, good.size() - 1)},
        {"CRLF line ends",
         [&] {
             std::string t;
             for (const char c : good)
                 t += c == '\n' ? std::string{"\r\n"} : std::string{c};
             return t;
         }()},
        {"missing key", withLine(g, "bank", "")},
        {"duplicate key", good + "bank=5\n"},
        {"duplicate key in place of another", withLine(g, "cash", "bank=5")},
        {"unknown key", good + "score=5\n"},
        {"renamed key", withLine(g, "bank", "banc=99")},
        {"not a number", withLine(g, "cash", "cash=lots")},
        {"number with sign", withLine(g, "cash", "cash=+5")},
        {"number with space", withLine(g, "cash", "cash= 5")},
        {"overflowing number", withLine(g, "cash", "cash=99999999999999999999999")},
        {"negative cash", withLine(g, "cash", "cash=-1")},
        {"too much money", withLine(g, "bank", "bank=1000000000000001")},
        {"district 9", withLine(g, "district", "district=9")},
        {"district 0", withLine(g, "district", "district=0")},
        {"transport not owned", withLine(g, "transport", "transport=6")},
        {"shoes not owned", withLine(g, "owned", "owned=0,0,0,1,0,0")},
        {"short list", withLine(g, "prices", "prices=1,2,3")},
        {"long list", withLine(g, "units", "units=0,0,0,0,0,0,0,0,0,0,5,0")},
        {"trailing comma", withLine(g, "units", "units=0,0,0,0,0,0,0,0,0,0,5,")},
        {"paid without units", withLine(g, "paid", "paid=0,7,0,0,0,0,0,0,0,0,321")},
        {"overfull pocket", withLine(g, "units", "units=0,0,0,0,0,0,0,0,0,0,121")},
        {"health above 100", withLine(g, "health", "health=101")},
        {"eleven prostitutes", withLine(g, "prostitutes", "prostitutes=11")},
        {"guns beyond the group", withLine(g, "weapons", "weapons=7")},
        {"rival's guns beyond his group", withLine(g, "fightweapons", "fightweapons=10")},
        {"rival beyond full health",
         withLine(g, "fighthealth", "fighthealth=" + std::to_string(R.maxOpponentHealth() + 1))},
        {"debt older than the game", withLine(g, "loansince", "loansince=18")},
        {"day before there were days", withLine(g, "day", "day=-2")},
        {"scored without a day", withLine(g, "scored", "scored=1")},
        {"run given up in a running game", withLine(g, "runend", "runend=3")},
        {"run of no kind", withLine(g, "runend", "runend=-1")},
        {"unknown opponent", withLine(g, "fight", "fight=dragon")},
        {"rival without name", withLine(g, "fightname", "fightname=")},
        {"name with markup", withLine(g, "fightname", "fightname=<b>Kees</b>")},
        {"rival without health", withLine(g, "fighthealth", "fighthealth=0")},
        {"rival with officers", withLine(g, "fightofficers", "fightofficers=2")},
        {"police with a name",
         withLine(withLine(g, "fight", "fight=police"), "fightofficers", "fightofficers=2")},
        {"shot time without a shot", withLine(g, "fightshot", "fightshot=0")},
        {"flag of 2", withLine(g, "arrival", "arrival=2")},
        {"tutorial stap 3", withLine(g, "tutorial", "tutorial=3")},
        {"letters no poll reports", withLine(g, "letters", "letters=mxs")},
        {"too many letters", withLine(g, "letters", "letters=" + std::string(201, 'm'))},
        {"more hits than shots", withLine(g, "shots", "shots=3,4,10000")},
        {"chances above certain", withLine(g, "flights", "flights=3,1,30001")},
        {"negative trials", withLine(g, "directhits", "directhits=-1,0,0")},
        {"short record", withLine(g, "shots", "shots=3,1")},
        {"huge text", good + std::string(5000, 'x')},
        {"nul byte", good.substr(0, 30) + std::string(1, '\0') + good.substr(30)},
    };
    for (const auto& [what, text] : cases)
        EXPECT_FALSE(decodeGame(R, text).has_value()) << what;

    // Starts from plainGame because it has no fight running; in fightingGame a health of 0 could
    // be legitimate.
    Game dead = plainGame();
    dead.health = 0; // only a fight can leave the player at 0
    EXPECT_FALSE(decodeGame(R, encodeGame(dead)).has_value());
}

// A game stored by the first version of the format reads back, its tour mark dropped and
// its guns brought under the limits of today.
TEST(GameText, ReadsTheFirstVersion) {
    Game g = fightingGame();
    // Version 1 cannot carry these fields, so they are set beforehand to what decoding fills in:
    // the opening time copied from the last round, no letters and empty claims.
    g.fight.openMs = g.fight.lastRoundMs;
    g.letters.clear();
    g.shots = g.directHits = g.flights = Claims{};
    // Adds the arrivalintro line that version 1 requires, by replacing one line with two.
    std::string old = withLine(asVersion2(g), "arrival", "arrival=1\narrivalintro=1");
    old.replace(0, old.find('\n'), "straatwaarde-game 1");
    // Both counts break today's limits of 2 + 4 = 6 and 2 + 7 = 9. In a version 1 text they are
    // lowered to 6 and 9, whereas the current version refuses the same 10.
    old = withLine(withLine(old, "weapons", "weapons=9"), "fightweapons", "fightweapons=10");
    const auto back = decodeGame(R, old);
    ASSERT_TRUE(back.has_value());
    Game expected = g;
    expected.weapons = 2 + g.prostitutes;
    expected.fight.weapons = 2 + g.fight.prostitutes;
    EXPECT_EQ(*back, expected);
    // The mark is dropped on reading but still has to be there: version 1 text without it is
    // refused.
    EXPECT_FALSE(decodeGame(R, withLine(old, "arrivalintro", "")).has_value());
}

// A game of version 2 reads back with a fresh record of claims, the fight open since the
// opponent's last round.
TEST(GameText, ReadsTheSecondVersion) {
    Game g = fightingGame();
    g.fight.openMs = g.fight.lastRoundMs;
    g.letters.clear();
    g.shots = g.directHits = g.flights = Claims{};
    const auto back = decodeGame(R, asVersion2(g));
    ASSERT_TRUE(back.has_value()) << asVersion2(g);
    EXPECT_EQ(*back, g);
    // With no fight, letters or claims to lose, this game must come back equal without any
    // preparation.
    const Game calm = plainGame();
    EXPECT_EQ(decodeGame(R, asVersion2(calm)), calm);
}

// A game of version 3 reads back with the loan shark's clock started at its trip count,
// whatever its debt: his men give it the full time.
TEST(GameText, ReadsTheThirdVersion) {
    Game g = fightingGame();
    g.loan = 25000;
    // Far from the 17 trips, so the expected 17 can only come from the upgrade. The fight's
    // opening time, letters and claims stay untouched, as version 3 already stores them.
    g.loanSince = 3;
    const auto back = decodeGame(R, asVersion3(g));
    ASSERT_TRUE(back.has_value()) << asVersion3(g);
    Game expected = g;
    expected.loanSince = g.trips;
    EXPECT_EQ(*back, expected);
    // The current version keeps the clock as it stood.
    EXPECT_EQ(decodeGame(R, encodeGame(g)), g);
}

// A game of version 4 reads back as a game of no day: it rolls its own prices and is not
// scored. A scored game of today's version keeps its day and its run as they stood.
TEST(GameText, ReadsTheFourthVersion) {
    // fightingGame leaves the day, the scored flag and the run's end at their defaults, which is
    // why the decoded game can equal it directly.
    const Game g = fightingGame();
    const auto back = decodeGame(R, asVersion4(g));
    ASSERT_TRUE(back.has_value()) << asVersion4(g);
    EXPECT_EQ(*back, g);
    EXPECT_EQ(back->day, -1);
    EXPECT_FALSE(back->scored);
    for (const RunEnd end : {RunEnd::running, RunEnd::complete, RunEnd::died}) {
        Game scored = g;
        scored.day = 20'820;
        scored.scored = true;
        scored.runEnd = end;
        EXPECT_EQ(decodeGame(R, encodeGame(scored)), scored);
        // The day stays when the game is not the day's scored run.
        scored.scored = false;
        // Only the flag was cleared, so this also covers an unscored game whose runEnd is complete
        // or died.
        EXPECT_EQ(decodeGame(R, encodeGame(scored)), scored);
    }
}

// Damages a good text in 1 to 4 places, 3000 times, from a fixed seed so that a failure can be
// repeated. Refusal is a fine outcome; an exception or an invalid game is not.
TEST(GameText, MangledTextsNeverThrow) {
    const std::string good = encodeGame(fightingGame());
    Random rng{5};
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = good;
        const int edits = rng.between(1, 4);
        for (int e = 0; e < edits; ++e) {
            // Drawn anew for each edit because erasing and inserting change the length. At most 4
            // characters can go, so the text never becomes empty and the upper bound stays at 0 or
            // more.
            const auto at =
                static_cast<std::size_t>(rng.between(0, static_cast<int>(text.size()) - 1));
            switch (rng.between(0, 2)) {
            case 0:
                // Any byte value, including nul and newline, while the inserted characters below
                // are printable ones only.
                text[at] = static_cast<char>(rng.between(0, 255));
                break;
            case 1:
                text.erase(at, 1);
                break;
            default:
                text.insert(at, 1, static_cast<char>(rng.between(32, 126)));
                break;
            }
        }
        std::optional<Game> g;
        ASSERT_NO_THROW(g = decodeGame(R, text));
        // Some damage leaves a proper text, such as one digit turned into another. The game read
        // must then satisfy isValid and survive a further round trip unchanged.
        if (g) {
            ++accepted;
            EXPECT_TRUE(isValid(R, *g));
            EXPECT_EQ(decodeGame(R, encodeGame(*g)), g);
        }
    }
    // At least one text must have been refused, which a decoder accepting everything would fail.
    EXPECT_LT(accepted, 3000);
}

} // namespace
} // namespace sw::game::test
