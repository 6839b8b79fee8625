// The display-list dump: leaf objects in draw order with their on-screen geometry.
#include "display/factory.hpp"
#include "headless/dump.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Builds small display trees, dumps them with dumpJson and compares the JSON, as one whole string
// where layout and key order count and by substring where a single object is in question.
// Position, scale, rotation, alpha and visibility run down from the groups to the leaves, so a
// group shows up only through its effect on them. writeDump is held to the same text as dumpJson,
// and to an exception when the file cannot be made.
TEST(Dump, ListsLeavesInDrawOrderWithScreenGeometry) {
    auto stage = sw::Group::create();
    const auto measurer = std::make_shared<sw::FixedTextMeasurer>(0.5f, 1.0f);
    auto sheet =
        sw::ImageSheet::create("images/knoppen.png", {{0, 0, 250, 250}, {250, 0, 250, 250}},
                               {{"1normal", 0}, {"1normalpress", 1}});

    sw::newImage(*stage, "images/background.png", 640, 360, 1280, 720);
    auto panel = sw::newGroup(*stage);
    panel->setPosition(100, 50);
    panel->setScale(2.0f, 2.0f);
    panel->setAlpha(0.5f);
    // The expected w and h are the sizes before turning: the sprite stays 100 x 40 with rotation
    // 90 beside it, not 40 x 100.
    panel->setRotation(90.0f);
    auto button = sw::newSprite(*panel, sheet, 0, 0);
    button->setSize(50, 20);
    button->setSequence("1normalpress");
    // Nine characters at 0.5 x 10 make 45 wide, and the trailing newline opens a second line, so
    // 20 high; the panel's scale of 2 makes that 90 x 40.
    auto label = sw::newText(*panel, measurer, {.text = "Zeg \"hoi\"\n", .size = 10}, 0, 0);
    // Alphas multiply down the tree: 0.5 here times the panel's 0.5 is the 0.25 in the dump.
    label->setAlpha(0.5f);
    auto hidden = sw::newGroup(*stage);
    hidden->setVisible(false);
    // A hidden leaf is still listed; its visible is false because its group's is.
    sw::newRect(*hidden, 10, 20, 30, 40);
    sw::newGroup(*stage); // an empty group adds nothing

    const std::string json = sw::dumpJson(*stage, 7500, 1280, 720);
    // The sprite: centre at the panel's origin, 50 x 20 times the panel's scale, turned with it.
    EXPECT_EQ(
        json,
        "{\"time\": 7500, \"screen\": [1280, 720], \"objects\": [\n"
        "  {\"kind\": \"image\", \"image\": \"images/background.png\", \"x\": 640, \"y\": 360, "
        "\"w\": 1280, \"h\": 720, \"rotation\": 0, \"alpha\": 1, \"visible\": true},\n"
        "  {\"kind\": \"sprite\", \"image\": \"images/knoppen.png\", \"sequence\": "
        "\"1normalpress\", "
        "\"x\": 100, \"y\": 50, \"w\": 100, \"h\": 40, \"rotation\": 90, \"alpha\": 0.5, "
        "\"visible\": true},\n"
        "  {\"kind\": \"text\", \"text\": \"Zeg \\\"hoi\\\"\\n\", \"x\": 100, \"y\": 50, \"w\": "
        "90, "
        "\"h\": 40, \"rotation\": 90, \"alpha\": 0.25, \"visible\": true},\n"
        "  {\"kind\": \"rect\", \"x\": 10, \"y\": 20, \"w\": 30, \"h\": 40, \"rotation\": 0, "
        "\"alpha\": 1, \"visible\": false}\n"
        "]}\n");
}

TEST(Dump, EmptyStageAndBrokenTextStayValidJson) {
    auto stage = sw::Group::create();
    EXPECT_EQ(sw::dumpJson(*stage, 0, 800, 600),
              "{\"time\": 0, \"screen\": [800, 600], \"objects\": []}\n");

    const auto measurer = std::make_shared<sw::FixedTextMeasurer>();
    sw::newText(*stage, measurer, {.text = std::string("a\x01\xff") + "\xc3\xa9\t\\"}, 0, 0);
    const std::string json = sw::dumpJson(*stage, 0, 800, 600);
    EXPECT_NE(json.find("\"text\": \"a\\u0001\\ufffd\xc3\xa9\\t\\\\\""), std::string::npos) << json;
}

TEST(Dump, FractionsAndLinesAndRoundedRects) {
    auto stage = sw::Group::create();
    // 0.1f has no exact binary form; the dump has to print 0.1, not the digits of its nearest
    // float.
    auto r = sw::newRoundedRect(*stage, 10.25f, 0.1f, 3, 4, 1);
    r->setAlpha(0.3f);
    sw::newLine(*stage, {0, 0}, {100, 0})->setStrokeWidth(0); // a hairline: its points' extent
    const std::string json = sw::dumpJson(*stage, 12, 100, 100);
    EXPECT_NE(json.find("{\"kind\": \"roundedRect\", \"x\": 10.25, \"y\": 0.1, \"w\": 3, \"h\": 4, "
                        "\"rotation\": 0, \"alpha\": 0.3, \"visible\": true}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"kind\": \"line\", \"x\": 50, \"y\": 0, \"w\": 100, \"h\": 0,"),
              std::string::npos)
        << json;
}

TEST(Dump, WriteDumpWritesTheFileAndReportsFailure) {
    auto stage = sw::Group::create();
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("sw_dump_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    sw::writeDump(dir / "d.json", *stage, 5, 10, 20);
    std::ifstream in(dir / "d.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), sw::dumpJson(*stage, 5, 10, 20));
    // The parent folders do not exist and writeDump does not make them.
    EXPECT_THROW(sw::writeDump(dir / "no" / "such" / "d.json", *stage, 5, 10, 20),
                 std::runtime_error);
    std::filesystem::remove_all(dir);
}

} // namespace
