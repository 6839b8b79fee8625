#include "game/rules_file.hpp"
#include "test_support.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace sw::game::test {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped default file is the built-in table, every key of it.
TEST(RulesFile, TheDefaultFileIsTheBuiltInTable) {
    const std::string text = readFile(RULES_DIR "/default.toml");
    ASSERT_FALSE(text.empty());
    const ParsedRules parsed = parseRules(text);
    ASSERT_TRUE(parsed.rules) << parsed.error;
    EXPECT_TRUE(*parsed.rules == builtInRules());
    // An empty file keeps every built-in value.
    ASSERT_TRUE(parseRules("").rules);
    EXPECT_TRUE(*parseRules("").rules == builtInRules());
}

// The numbers the app holds as well: a file that names one is refused with the key and the
// reason, even at the value the game plays; the default file lists each one, commented, at
// that value, and sets none of them.
TEST(RulesFile, TheNumbersTheAppHoldsAreNotAFilesToChange) {
    const std::string text = readFile(RULES_DIR "/default.toml");
    std::vector<std::pair<std::string, std::string>> held;
    for (const auto& n : app_numbers::heldNumbers)
        held.emplace_back(std::string{n.key}, std::to_string(n.value));
    std::string prices;
    for (const auto price : app_numbers::transportPrice)
        prices += (prices.empty() ? "[" : ", ") + std::to_string(price);
    held.emplace_back(std::string{app_numbers::transportPriceKey}, prices + "]");
    for (const auto& [key, value] : held) {
        const ParsedRules parsed = parseRules(key + " = " + value + "\n");
        EXPECT_FALSE(parsed.rules) << key;
        EXPECT_NE(parsed.error.find("key " + key + ": is held by the app"), std::string::npos)
            << parsed.error;
        EXPECT_NE(text.find("\n# " + key + " = " + value), std::string::npos)
            << key << " is not listed at " << value;
        EXPECT_EQ(text.find("\n" + key + " ="), std::string::npos) << key << " is set";
    }
}

TEST(RulesFile, AFileChangesOnlyTheKeysItNames) {
    const ParsedRules parsed = parseRules("policeShare = 100\nrivalNames = [\"Joop\"]\n"
                                          "neverSold = [[], [1, 2], [], [], [], [], [], []]\n");
    ASSERT_TRUE(parsed.rules) << parsed.error;
    RulesTable expected = builtInRules();
    expected.policeShare = 100;
    expected.rivalNames = {"Joop"};
    expected.neverSold = {0, 3, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(*parsed.rules == expected);
}

// Each refusal names the key at fault (or where the text stops being TOML).
TEST(RulesFile, RefusesWhatCannotBePlayed) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"policeShare = [", "line 1"},
        {"policeShare = 1\npoliceShare = 2\n", "line 2"},
        {"fightChance = 100\n", "fightChance"},
        {"fightChanceMax = 101\n", "fightChanceMax"},
        {"absentChance = -1\n", "absentChance"},
        {"weaponPrice = -15000\n", "weaponPrice"},
        {"transportPrice = [0, 800, -1, 5000, 10000, 100000]\n", "transportPrice"},
        {"transportPrice = [0, 800]\n", "transportPrice"},
        {"fightChanceByTransport = [20, 16, 13, 10, 8, 600]\n", "fightChanceByTransport"},
        {"officersLo = 5\nofficersHi = 3\n", "officersLo"},
        {"policeDamageLo = 20\n", "policeDamageLo"},
        {"drugs = []\n", "drugs"},
        {"policeShare = 5.5\n", "policeShare"},
        {"policeShare = \"55\"\n", "policeShare"},
        {"maxDigits = 19\n", "maxDigits"},
        {"rivalNames = []\n", "rivalNames"},
        {"rivalNames = [\"<b>Kees</b>\"]\n", "rivalNames"},
        {"neverSold = [[12], [], [], [], [], [], [], []]\n", "neverSold"},
        {"crashTexts = [{ before = \"a\" }]\n", "crashTexts"},
        {"startHealth = 120\n", "startHealth"},
        {"policeRoundMs = 0\n", "policeRoundMs"},
        {"[fights]\nchance = 5\n", "fights"},
        {"enforcerName = \"<b>Joop</b>\"\n", "enforcerName"},
        {"rivalRobPercentLo = 40\nrivalRobPercentHi = 20\n", "rivalRobPercentLo"},
        {"enforcerChance = 101\n", "enforcerChance"},
    };
    for (const auto& [text, named] : cases) {
        const ParsedRules parsed = parseRules(text);
        EXPECT_FALSE(parsed.rules) << text;
        EXPECT_NE(parsed.error.find(named), std::string::npos) << text << ": " << parsed.error;
    }
}

// The fixtures the tests run the server with: every trip meets a fight, of either kind
// or of one kind only.
TEST(RulesFile, TheFightFixturesMakeEveryTripMeetAFight) {
    struct Case {
        const char* file;
        int police; // 1 police only, 0 named only, -1 both
    };
    for (const Case c : {Case{"always_fight.toml", -1}, Case{"always_police.toml", 1},
                         Case{"always_named.toml", 0}}) {
        const ParsedRules parsed =
            parseRules(readFile(std::string{FIXTURE_RULES_DIR "/"} + c.file));
        ASSERT_TRUE(parsed.rules) << c.file << ": " << parsed.error;
        int police = 0;
        int named = 0;
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            Session s{plainGame(), seed};
            s.rules = *parsed.rules;
            s.g().trips = R.tourTrips; // past the tour
            ASSERT_EQ(s.act("verplaats", fields({{"naarwijk", "4"}, {"intro", "ja"}})).status,
                      "ok");
            ASSERT_TRUE(s.g().fight.running()) << c.file << " seed " << seed;
            (s.g().fight.opponent == Opponent::police ? police : named) += 1;
        }
        if (c.police == 1) {
            EXPECT_EQ(named, 0) << c.file;
        } else if (c.police == 0) {
            EXPECT_EQ(police, 0) << c.file;
        } else {
            EXPECT_TRUE(police > 0 && named > 0) << c.file;
        }
    }
}

} // namespace
} // namespace sw::game::test
