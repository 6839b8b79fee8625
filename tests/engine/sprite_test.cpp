// Sprites show one frame of a sheet by sequence name.
#include "display/factory.hpp"
#include "display/image_sheet.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Three frames, the last one 375 wide instead of 250, and three sequences that map a name to a
// frame index: "1.5normal" holds index 2, which is the rectangle at (0, 250). The order of the
// sequences matters, because a new sprite starts on the first one listed, "1normal".
std::shared_ptr<const sw::ImageSheet> buttonSheet() {
    return sw::ImageSheet::create("images/knoppen.png",
                                  {{0, 0, 250, 250}, {250, 0, 250, 250}, {0, 250, 375, 250}},
                                  {{"1normal", 0}, {"1normalpress", 1}, {"1.5normal", 2}});
}

TEST(Sprite, NewSpriteShowsTheFirstSequenceAtItsFrameSize) {
    auto group = sw::Group::create();
    // The 100, 100 given here is not a size: width and height below come from the 250 x 250 frame.
    auto sprite = sw::newSprite(*group, buttonSheet(), 100, 100);
    EXPECT_EQ(sprite->sequence(), "1normal");
    EXPECT_EQ(sprite->frameIndex(), 0u);
    EXPECT_EQ(sprite->frameRect(), (sw::PixelRect{0, 0, 250, 250}));
    EXPECT_EQ(sprite->width(), 250.0f);
    EXPECT_EQ(sprite->height(), 250.0f);
    EXPECT_EQ(sprite->imagePath(), "images/knoppen.png");
}

TEST(Sprite, SettingASequenceShowsItsFrameAndKeepsTheSize) {
    auto sprite = sw::Sprite::create(buttonSheet());
    // The new frame is 375 x 250, so a size still at 100 x 50 after the switch shows that only the
    // frame rectangle changed.
    sprite->setSize(100, 50);
    EXPECT_TRUE(sprite->setSequence("1.5normal"));
    EXPECT_EQ(sprite->sequence(), "1.5normal");
    EXPECT_EQ(sprite->frameRect(), (sw::PixelRect{0, 250, 375, 250}));
    EXPECT_EQ(sprite->width(), 100.0f);
    EXPECT_EQ(sprite->height(), 50.0f);
}

TEST(Sprite, UnknownSequenceChangesNothing) {
    auto sprite = sw::Sprite::create(buttonSheet());
    // Moves off the first sequence beforehand, so that a refused name which reset the sprite to
    // "1normal" would show up too.
    ASSERT_TRUE(sprite->setSequence("1normalpress"));
    EXPECT_FALSE(sprite->setSequence("1disabled"));
    EXPECT_EQ(sprite->sequence(), "1normalpress");
    EXPECT_EQ(sprite->frameIndex(), 1u);
}

TEST(Sprite, SpritesShareOneSheetButKeepTheirOwnSequence) {
    const auto sheet = buttonSheet();
    auto a = sw::Sprite::create(sheet);
    auto b = sw::Sprite::create(sheet);
    // Only one sprite switches; the other must still be on "1normal", so the current sequence
    // cannot live in the shared sheet.
    a->setSequence("1normalpress");
    EXPECT_EQ(b->sequence(), "1normal");
}

TEST(ImageSheet, RefusesBadSheets) {
    struct Case {
        const char* what;
        std::vector<sw::PixelRect> frames;
        std::vector<sw::SheetSequence> sequences;
    };
    // Each row breaks one rule. In "missing frame" the sequence asks for index 1 while the only
    // frame has index 0, and in "empty frame" the width is 0.
    const std::vector<Case> cases = {
        {"no sequences", {{0, 0, 10, 10}}, {}},
        {"missing frame", {{0, 0, 10, 10}}, {{"a", 1}}},
        {"empty frame", {{0, 0, 0, 10}}, {{"a", 0}}},
        {"repeated name", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{"a", 0}, {"a", 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(sw::ImageSheet::create("images/x.png", c.frames, c.sequences),
                     std::invalid_argument)
            << c.what;
    }
    EXPECT_THROW(sw::Sprite::create(nullptr), std::invalid_argument);
}

} // namespace
