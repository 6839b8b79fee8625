#include "game/rules.hpp"
#include "game/rules_file.hpp"
#include "test_support.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <tuple>

namespace sw::game::test {
namespace {

// A file that cannot be opened gives an empty string, not an error. Since an empty text parses as
// the built-in table, the first test asserts that the text is not empty; without that a missing
// default file would pass.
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
    // Each inner list becomes a bit mask in which number n sets bit n - 1: [1, 2] gives 1 + 2 = 3,
    // and an empty list gives 0.
    expected.neverSold = {0, 3, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(*parsed.rules == expected);
}

// An event text may come in Dutch as well, or in English alone (older files): both read back.
TEST(RulesFile, EventTextsReadInBothLanguages) {
    const ParsedRules parsed =
        parseRules("crashTexts = [{ before = \"Cheap \", after = \"!\", beforeNl = \"Goedkoop: \", "
                   "afterNl = \"!\" }, { before = \"Low \", after = \".\" }]\n");
    ASSERT_TRUE(parsed.rules) << parsed.error;
    RulesTable expected = builtInRules();
    expected.crashTexts = {{"Cheap ", "!", "Goedkoop: ", "!"}, {"Low ", ".", "", ""}};
    EXPECT_TRUE(*parsed.rules == expected);
    for (const auto& text : builtInRules().crashTexts)
        EXPECT_FALSE(text.beforeNl.empty() || text.afterNl.empty()) << text.before;
    for (const auto& text : builtInRules().soarTexts)
        EXPECT_FALSE(text.beforeNl.empty() || text.afterNl.empty()) << text.before;
    for (const auto& drug : builtInRules().drugs)
        EXPECT_FALSE(drug.nameNl.empty()) << drug.name;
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
        {"drugs = [" +
             [] {
                 std::string list;
                 for (int i = 0; i < 11; ++i)
                     list += "{ name = \"D\", lo = 1, hi = 2, nameNl = 3 }, ";
                 return list;
             }() +
             "]\n",
         "drugs"},
        {"policeShare = 5.5\n", "policeShare"},
        {"policeShare = \"55\"\n", "policeShare"},
        {"maxDigits = 19\n", "maxDigits"},
        {"rivalNames = []\n", "rivalNames"},
        {"rivalNames = [\"<b>Kees</b>\"]\n", "rivalNames"},
        {"neverSold = [[12], [], [], [], [], [], [], []]\n", "neverSold"},
        {"crashTexts = [{ before = \"a\" }]\n", "crashTexts"},
        {"crashTexts = [{ before = \"a\", after = \"b\", beforeNl = \"c\" }]\n", "crashTexts"},
        {"soarTexts = [{ before = \"a\", after = \"b\", afterNl = \"d\" }]\n", "soarTexts"},
        {"soarTexts = [{ before = \"a\", after = \"b\", beforeNl = 1, afterNl = \"d\" }]\n",
         "soarTexts"},
        {"soarTexts = [{ before = \"a\", after = \"b\", voorNl = \"c\" }]\n", "soarTexts"},
        {"startHealth = 120\n", "startHealth"},
        {"policeRoundMs = 0\n", "policeRoundMs"},
        {"[fights]\nchance = 5\n", "fights"},
        {"enforcerName = \"<b>Joop</b>\"\n", "enforcerName"},
        {"rivalRobPercentLo = 40\nrivalRobPercentHi = 20\n", "rivalRobPercentLo"},
        {"enforcerChance = 101\n", "enforcerChance"},
        {"fightAwayDamageLo = 50\nfightAwayDamageHi = 40\n", "fightAwayDamageLo"},
        {"fightAwayCashPercent = 101\n", "fightAwayCashPercent"},
        // The app lets the player shoot again after its wait; a longer reload refuses him.
        {"reloadMs = 5001\n", "reloadMs"},
        // The default events soar Cocaine (hi 12000) to 30000, past this maxPrice.
        {"maxPrice = 12000\n", "maxPrice"},
        {"drugs = [" + std::string(12, ' ') + "]\n", "a list of 11 entries"},
    };
    for (const auto& [text, named] : cases) {
        const ParsedRules parsed = parseRules(text);
        EXPECT_FALSE(parsed.rules) << text;
        EXPECT_NE(parsed.error.find(named), std::string::npos) << text << ": " << parsed.error;
    }
}

// What a refusal says stays readable: a huge key or name is cut short, and the sizes of a
// list are said as they are.
TEST(RulesFile, RefusalsSayWhatIsWrongBriefly) {
    const std::string hugeKey(1'000'000, 'k');
    const ParsedRules key = parseRules(hugeKey + " = 1\n");
    ASSERT_FALSE(key.rules);
    EXPECT_LT(key.error.size(), 200u) << key.error.substr(0, 300);
    EXPECT_NE(key.error.find("1000000 characters"), std::string::npos) << key.error.substr(0, 300);

    std::string names = "rivalNames = [";
    for (int i = 0; i < 1001; ++i)
        names += "\"Kees\", ";
    const ParsedRules many = parseRules(names + "]\n");
    ASSERT_FALSE(many.rules);
    EXPECT_NE(many.error.find("1 to 1000 entries"), std::string::npos) << many.error;

    const ParsedRules badName =
        parseRules("rivalNames = [\"<" + std::string(100'000, 'x') + "\"]\n");
    ASSERT_FALSE(badName.rules);
    EXPECT_LT(badName.error.size(), 300u);
}

// A file is read only when it is a regular one of a sane size; the rest is refused with a
// message, without reading it (a device or a pipe could be read for ever or block).
TEST(RulesFile, OnlyASmallRegularFileIsRead) {
    const std::string dir = ::testing::TempDir();
    const std::string good = dir + "/rules_good.toml";
    std::ofstream(good) << "policeShare = 100\n";
    const ParsedRules read = readRulesFile(good);
    ASSERT_TRUE(read.rules) << read.error;
    EXPECT_EQ(read.rules->policeShare, 100);

    const std::string big = dir + "/rules_big.toml";
    std::ofstream(big) << "policeShare = 100\n" << std::string(maxRulesFileBytes, '#');
    const std::vector<std::pair<std::string, std::string>> refused{
        {dir, "is a directory"},
        {"/dev/zero", "not a regular file"},
        {"/proc/self/mem", "cannot be read"},
        {big, "larger than 256 KiB"},
        {dir + "/rules_missing.toml", "cannot be opened"},
    };
    for (const auto& [path, why] : refused) {
        const ParsedRules parsed = readRulesFile(path);
        EXPECT_FALSE(parsed.rules) << path;
        EXPECT_NE(parsed.error.find(why), std::string::npos) << path << ": " << parsed.error;
    }
}

// Money near the 64-bit limit: a percentage never wraps, and interest holds the loan at
// maxMoney instead of turning it small.
TEST(RulesFile, MoneyArithmeticNeverWraps) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> cases{
        {12345, 250, 30863}, // 30862.5 rounded half up
        {97'000'000'000'000'000, 100, 97'000'000'000'000'000},
        {999'999'999'999'999'999, 100, 999'999'999'999'999'999},
        {999'999'999'999'999'999, 1000, most},
        {most, 100'000, most},
        {99, 99, 98},
        {0, 100'000, 0},
    };
    for (const auto& [value, percent, expected] : cases)
        EXPECT_EQ(percentOf(value, percent), expected) << value << " at " << percent << " %";

    const ParsedRules parsed = parseRules("maxMoney = 999999999999999999\n"
                                          "interestPercentPerTrip = 100\n"
                                          "startLoan = 97000000000000000\n"
                                          "fightChanceByTransport = [0, 0, 0, 0, 0, 0]\n"
                                          "fightChanceMax = 0\nenforcerChance = 0\n");
    ASSERT_TRUE(parsed.rules) << parsed.error;
    Session s{1};
    s.rules = *parsed.rules;
    ASSERT_EQ(s.act("nieuwspel").status, "ok");
    std::int64_t loan = s.g().loan;
    for (int trip = 0; trip < 8; ++trip) {
        ASSERT_EQ(s.act("verplaats", fields({{"naarwijk", trip % 2 ? "2" : "3"}})).status, "ok");
        ASSERT_EQ(s.act("aangekomen").status, "ok");
        EXPECT_GE(s.g().loan, loan) << trip;
        EXPECT_LE(s.g().loan, s.rules.maxMoney) << trip;
        loan = s.g().loan;
        EXPECT_TRUE(decodeGame(s.rules, encodeGame(s.g()))) << trip;
    }
    EXPECT_EQ(loan, s.rules.maxMoney);
}

// Whatever a table worked out, the game it leaves is one its decoder reads: here a table
// made in code (a file with it is refused) whose prices soar far past maxPrice.
TEST(RulesFile, AStoredGameStaysReadable) {
    Session s{7};
    s.rules.maxPrice = 12000;
    s.rules.eventChance = 100;
    s.rules.crashShare = 0;
    s.rules.soarPercentLo = 500;
    s.rules.soarPercentHi = 1000;
    s.rules.fightChanceByTransport = {0, 0, 0, 0, 0, 0};
    s.rules.fightChanceMax = 0;
    s.rules.enforcerChance = 0;
    ASSERT_EQ(s.act("nieuwspel").status, "ok");
    std::int64_t highest = 0;
    for (int trip = 0; trip < 60; ++trip) {
        ASSERT_EQ(s.act("verplaats", fields({{"naarwijk", trip % 2 ? "2" : "5"}})).status, "ok");
        ASSERT_EQ(s.act("aangekomen").status, "ok");
        for (const auto price : s.g().prices)
            highest = std::max(highest, price);
        ASSERT_TRUE(decodeGame(s.rules, encodeGame(s.g()))) << "trip " << trip;
    }
    EXPECT_EQ(highest, 12000); // held at maxPrice, not refused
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
            // A fresh session for each seed: every trip starts from the same game, and only the
            // random draws differ.
            Session s{plainGame(), seed};
            s.rules = *parsed.rules;
            s.g().trips = R.tourTrips; // past the tour
            ASSERT_EQ(s.act("verplaats", fields({{"naarwijk", "4"}, {"intro", "ja"}})).status,
                      "ok");
            ASSERT_TRUE(s.g().fight.running()) << c.file << " seed " << seed;
            (s.g().fight.opponent == Opponent::police ? police : named) += 1;
        }
        // Zero of the other kind is enough here. Every seed was already asserted to end in a
        // fight, so the expected kind must account for all 200.
        if (c.police == 1) {
            EXPECT_EQ(named, 0) << c.file;
        } else if (c.police == 0) {
            EXPECT_EQ(police, 0) << c.file;
        } else {
            // One fight of each kind is enough; the shares are not checked.
            EXPECT_TRUE(police > 0 && named > 0) << c.file;
        }
    }
}

} // namespace
} // namespace sw::game::test
