// The client's command line.
#include "app/options.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Puts a program path in front of the arguments, as argv has it, and hands them to
// parseRunOptions, so that the tests list just what a user would type. Results come back in a
// ParsedOptions: the built-in options in run, the caller's own in extra, and a bad command line as
// text in error instead of an exception. helpText is checked against the same list of extras.
sw::ParsedOptions parse(std::vector<std::string> args,
                        const std::vector<sw::ExtraOption>& extras = {}) {
    args.insert(args.begin(), "/opt/sw/bin/straatwaarde");
    return sw::parseRunOptions(args, extras);
}

TEST(Options, DefaultsWithoutArguments) {
    const auto p = parse({});
    EXPECT_TRUE(p.error.empty());
    EXPECT_FALSE(p.help);
    EXPECT_EQ(p.run.width, 1280);
    EXPECT_EQ(p.run.height, 720);
    EXPECT_FALSE(p.run.fullscreen);
    EXPECT_FALSE(p.run.headless);
    // Empty means that no run time was given, which differs from a run of 0 ms.
    EXPECT_FALSE(p.run.runMs.has_value());
    // The application's name is the last part of the program path.
    EXPECT_EQ(p.run.appName, "straatwaarde");
}

TEST(Options, EveryOptionInBothSpellings) {
    const auto p = parse({"--size=800x600", "--fullscreen", "--data-dir", "/tmp/d", "--headless",
                          "--run-ms=7500", "--script", "s.txt", "--dump", "d.json",
                          "--screenshot=s.png", "--resources", "/tmp/r"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.run.width, 800);
    EXPECT_EQ(p.run.height, 600);
    EXPECT_TRUE(p.run.fullscreen);
    EXPECT_EQ(p.run.dataDir, "/tmp/d");
    EXPECT_TRUE(p.run.headless);
    EXPECT_EQ(p.run.runMs, 7500);
    EXPECT_EQ(p.run.scriptPath, "s.txt");
    EXPECT_EQ(p.run.dumpPath, "d.json");
    EXPECT_EQ(p.run.screenshotPath, "s.png");
    EXPECT_EQ(p.run.resourcesDir, "/tmp/r");
}

TEST(Options, HelpAndTheLastOfARepeatedOptionWins) {
    // Asking for help does not discard the values given before it.
    const auto p = parse({"--size", "100x100", "--size", "200x300", "--help"});
    EXPECT_TRUE(p.help);
    EXPECT_EQ(p.run.width, 200);
    EXPECT_EQ(p.run.height, 300);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    // The arguments, and a fragment that the error must contain.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // A missing value and a wrong one give different errors: "--size" alone needs a value, while
    // "--dump" with an empty string has one that is refused. "-5" is taken as the value of
    // --run-ms although it starts with a dash. --server is unknown here because no extras are
    // passed.
    const std::vector<Case> cases = {
        {{"--size", "800"}, "--size wants WxH"},
        {{"--size", "0x600"}, "--size wants WxH"},
        {{"--size", "800x-1"}, "--size wants WxH"},
        {{"--size", "800x600x2"}, "--size wants WxH"},
        {{"--size", "99999x600"}, "--size wants WxH"},
        {{"--size"}, "--size needs a value (WxH)"},
        {{"--run-ms", "-5"}, "--run-ms wants a whole number"},
        {{"--run-ms", "1.5"}, "--run-ms wants a whole number"},
        {{"--run-ms", "soon"}, "--run-ms wants a whole number"},
        {{"--server", "http://x"}, "unknown option --server"},
        {{"--dump", ""}, "--dump wants a non-empty value"},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-h"}, "unexpected argument '-h'"},
        {{"game.lua"}, "unexpected argument 'game.lua'"},
    };
    for (const Case& c : cases) {
        const auto p = parse(c.args);
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.args.front() << " -> " << p.error;
    }
}

TEST(Options, ExtrasAreParsedAndShownInTheHelp) {
    // Name, value placeholder and help text; an empty placeholder makes the option a flag that
    // takes no value.
    const std::vector<sw::ExtraOption> extras = {{"lang", "CODE", "force a language"},
                                                 {"verbose", "", "log more"},
                                                 {"server", "URL", "the endpoint"}};
    const auto p = parse({"--lang", "nl", "--verbose", "--server=https://x.example/api"}, extras);
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.extra.at("lang"), "nl");
    // A flag that was given is in the map with an empty value, so its presence is what tells.
    EXPECT_EQ(p.extra.at("verbose"), "");
    EXPECT_EQ(p.extra.at("server"), "https://x.example/api");
    EXPECT_NE(parse({"--verbose=1"}, extras).error.find("takes no value"), std::string::npos);
    EXPECT_NE(parse({"--server"}, extras).error.find("--server needs a value (URL)"),
              std::string::npos);

    const std::string help = sw::helpText("straatwaarde", extras);
    for (const char* expected :
         {"Usage: straatwaarde", "--server URL", "--size WxH", "--fullscreen", "--data-dir DIR",
          "--headless", "--run-ms N", "--script FILE", "--dump FILE", "--screenshot FILE", "--help",
          "--lang CODE", "--verbose"}) {
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
    }
    // Searching on from just past the first match finds no second one, so --server is listed once.
    // The loop above has already shown that it is there at all.
    EXPECT_EQ(help.find("--server", help.find("--server") + 1), std::string::npos);
}

} // namespace
