// Parsing of headless input scripts.
#include "headless/script.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Feeds script text to the parser and checks the commands that come back, the errors for malformed
// lines, and the player that releases commands as time advances. Parsing turns each command line
// into a record with a time, an action, its arguments and its line number; blank lines and #
// comments yield no record but still count as lines. Times may repeat but not go back, which lets
// the player hand commands out in file order.
TEST(Script, ParsesEveryCommand) {
    const auto cmds = sw::parseScript("# splash\n"
                                      "\n"
                                      "100 tap 640 360\n"
                                      "200 down 10.5 20\r\n"
                                      "  200   move 11 21  \n"
                                      "250 up 12 22\n"
                                      "300 key back\n"
                                      "400 dump out/state 1.json\n"
                                      "400 shot shot.png\n"
                                      "500 quit");
    ASSERT_EQ(cmds.size(), 8u);
    EXPECT_EQ(cmds[0].time, 100);
    EXPECT_EQ(cmds[0].action, sw::ScriptAction::tap);
    EXPECT_EQ(cmds[0].x, 640.0f);
    EXPECT_EQ(cmds[0].y, 360.0f);
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_EQ(cmds[1].action, sw::ScriptAction::down);
    EXPECT_EQ(cmds[1].x, 10.5f);
    EXPECT_EQ(cmds[2].action, sw::ScriptAction::move);
    EXPECT_EQ(cmds[2].time, 200);
    EXPECT_EQ(cmds[3].action, sw::ScriptAction::up);
    EXPECT_EQ(cmds[4].action, sw::ScriptAction::key);
    EXPECT_EQ(cmds[4].argument, "back");
    EXPECT_EQ(cmds[5].action, sw::ScriptAction::dump);
    EXPECT_EQ(cmds[5].argument, "out/state 1.json"); // a file name may hold spaces
    EXPECT_EQ(cmds[6].action, sw::ScriptAction::shot);
    EXPECT_EQ(cmds[6].argument, "shot.png");
    EXPECT_EQ(cmds[7].action, sw::ScriptAction::quit);
    EXPECT_EQ(cmds[7].line, 10);
}

TEST(Script, EmptyScriptHasNoCommands) {
    EXPECT_TRUE(sw::parseScript("").empty());
    EXPECT_TRUE(sw::parseScript("\n# nothing\n   \n").empty());
}

// Each text must raise a ScriptError that carries the line number both as a value and in its
// message. The two-line cases expect 2, which shows that the faulty line is named and not the
// first. "nan" is refused although C++ number parsing can accept it.
TEST(Script, BadLinesNameTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"abc tap 1 2", 1, "not a time"},      {"-5 tap 1 2", 1, "not a time"},
        {"10.5 tap 1 2", 1, "not a time"},     {"100 tap 1 2\n50 tap 1 2", 2, "comes before"},
        {"100", 1, "a command must follow"},   {"100 click 1 2", 1, "unknown command 'click'"},
        {"100 tap 1", 1, "two numbers"},       {"100 tap 1 2 3", 1, "two numbers"},
        {"100 move x 2", 1, "two numbers"},    {"100 down 1 nan", 1, "two numbers"},
        {"100 key", 1, "one key name"},        {"100 key back twice", 1, "one key name"},
        {"# ok\n100 dump", 2, "wants a file"}, {"100 shot", 1, "wants a file"},
        {"100 quit now", 1, "no arguments"},
    };
    for (const Case& c : cases) {
        try {
            sw::parseScript(c.text);
            // Reached only if the parser did not throw. It records the failure and lets the loop
            // go on to the remaining cases.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const sw::ScriptError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("script line " + std::to_string(c.line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(Script, LoadScriptReadsAFileAndRefusesAMissingOne) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("sw_script_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "s.txt") << "10 key back\n"; }
    const auto cmds = sw::loadScript(dir / "s.txt");
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].argument, "back");
    EXPECT_THROW(sw::loadScript(dir / "missing.txt"), std::runtime_error);
    std::filesystem::remove_all(dir);
}

// A command is due once the frame time has reached its own, so 33 is handed out at 33 while 34
// waits for the frame at 67. Asking again for the same time gives nothing, and the command at 100
// still comes out when the next call is as late as 1000.
TEST(ScriptPlayer, HandsOutCommandsDueByEachFrameOnce) {
    sw::ScriptPlayer player(sw::parseScript("0 key a\n33 key b\n34 key c\n100 key d\n"));
    auto names = [](const std::vector<sw::ScriptCommand>& cmds) {
        std::vector<std::string> out;
        for (const auto& c : cmds)
            out.push_back(c.argument);
        return out;
    };
    EXPECT_EQ(names(player.due(33)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(names(player.due(33)), std::vector<std::string>{});
    EXPECT_EQ(names(player.due(67)), (std::vector<std::string>{"c"}));
    // The command at 100 is still waiting here; the player is finished only once the last one has
    // been handed out.
    EXPECT_FALSE(player.finished());
    EXPECT_EQ(names(player.due(1000)), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(player.finished());
}

} // namespace

namespace {

// Spaces around the text are dropped while those between its words stay. Key names pass through as
// written: the parser keeps "Escape" and does not translate it.
TEST(Script, TextTypesTheRestOfTheLineAndKeyTakesAComputersKeyName) {
    const auto cmds = sw::parseScript("10 text  anna de Wit  \n20 key Escape\n30 key Return\n");
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].action, sw::ScriptAction::text);
    EXPECT_EQ(cmds[0].argument, "anna de Wit");
    EXPECT_EQ(cmds[1].action, sw::ScriptAction::key);
    EXPECT_EQ(cmds[1].argument, "Escape");
    EXPECT_EQ(cmds[2].argument, "Return");
    try {
        sw::parseScript("10 text");
        ADD_FAILURE() << "accepted a text without text";
    } catch (const sw::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("text wants the text"), std::string::npos);
    }
}

} // namespace
