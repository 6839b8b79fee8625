// Rendered texts are cached by font, size, colour, alignment and string, and measured as drawn.
#include "app/asset_error.hpp"
#include "sdl/font_cache.hpp"
#include "sdl/sdl_display.hpp"
#include "sdl/sdl_session.hpp"
#include "sdl/text_cache.hpp"
#include "sdl/ttf_text_measurer.hpp"
#include "support/sdl_test_support.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// The members are built in this order and lean on the ones before: the session comes before the
// display, and the folder is filled before the font cache looks for fonts in it. They are
// destroyed in reverse, so the folder goes last. The measurer shares the font cache with the text
// caches of the tests, so both work from the same fonts.
struct TextCacheFixture : ::testing::Test {
    swtest::TempDir dir{"sw_text"};
    sw::SdlSession session{false};
    sw::SdlDisplay display{sw::DisplaySetup{64, 64, false, true, "test"}};
    sw::Resources resources{swtest::makeResources(dir.path())};
    std::shared_ptr<sw::FontCache> fonts =
        std::make_shared<sw::FontCache>(sw::FontRegistry(resources));
    sw::TtfTextMeasurer measurer{fonts};
};

TEST_F(TextCacheFixture, SameKeyHitsAndEveryPartOfTheKeyCounts) {
    sw::TextCache cache(display.renderer(), fonts);
    const auto white = sw::Color::white();
    const auto first = cache.get("", 20, white, sw::TextAlign::left, "Hallo");
    const auto again = cache.get("", 20, white, sw::TextAlign::left, "Hallo");
    // The first call renders and counts as a miss; the second finds the same key and returns the
    // same texture.
    EXPECT_EQ(cache.misses(), 1u);
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_EQ(first.texture, again.texture);
    ASSERT_NE(first.texture, nullptr);

    // Each of these four calls differs from the first in one part of the key, so each one misses:
    // 1 + 4 = 5.
    cache.get("", 20, sw::Color::black(), sw::TextAlign::left, "Hallo");
    cache.get("", 21, white, sw::TextAlign::left, "Hallo");
    cache.get("", 20, white, sw::TextAlign::center, "Hallo");
    cache.get("", 20, white, sw::TextAlign::left, "Hallo!");
    EXPECT_EQ(cache.misses(), 5u);
    // The colour's own alpha is applied when drawing, so it is not part of the key; nor is a
    // size that rounds to the same pixel size.
    cache.get("", 20.2f, sw::Color::rgb(1, 1, 1, 0.5f), sw::TextAlign::left, "Hallo");
    // The last call is white at half alpha and 20.2 rounds to 20, so it finds the very first
    // entry.
    EXPECT_EQ(cache.misses(), 5u);
    EXPECT_EQ(cache.size(), 5u);
}

TEST_F(TextCacheFixture, TexturesHaveTheMeasuredSize) {
    sw::TextCache cache(display.renderer(), fonts);
    // One line, two lines, an empty line in the middle, and letters that take several bytes in
    // UTF-8.
    for (const char* text : {"Straatwaarde", "twee\nregels", "a\n\nlege regel", "Ünïcødé €"}) {
        const auto t = cache.get("", 24, sw::Color::white(), sw::TextAlign::left, text);
        const sw::TextSize m = measurer.measure("", 24, text);
        EXPECT_EQ(static_cast<float>(t.width), m.width) << text;
        EXPECT_EQ(static_cast<float>(t.height), m.height) << text;
    }
    const sw::TextSize one = measurer.measure("", 24, "x");
    const sw::TextSize three = measurer.measure("", 24, "x\nx\nx");
    // The limit is 2.5 and not 3, because the distance between lines need not equal the height of
    // a single line.
    EXPECT_GT(three.height, 2.5f * one.height);
    // A fractional size is the whole size scaled.
    const sw::TextSize whole = measurer.measure("", 24, "Bank");
    const sw::TextSize frac = measurer.measure("", 24.4f, "Bank");
    // 24.4 rounds to 24, and the width measured at 24 is then multiplied by 24.4 / 24, about
    // 1.017.
    EXPECT_FLOAT_EQ(frac.width, whole.width * 24.4f / 24.0f);
}

TEST_F(TextCacheFixture, EmptyTextHasNoTextureButALineHeight) {
    sw::TextCache cache(display.renderer(), fonts);
    const auto t = cache.get("", 24, sw::Color::white(), sw::TextAlign::left, "");
    // Whoever draws a cached text must expect a null texture when the string is empty.
    EXPECT_EQ(t.texture, nullptr);
    const sw::TextSize m = measurer.measure("", 24, "");
    EXPECT_EQ(m.width, 0.0f);
    // An empty text still takes up the height of a line, while its width is 0.
    EXPECT_GT(m.height, 0.0f);
    EXPECT_EQ(measurer.measure("", 0.0f, "abc").width, 0.0f);
}

TEST_F(TextCacheFixture, LeastRecentlyUsedGoFirstOverTheBudget) {
    // A budget of a few small texts: a typewriter's growing line cannot fill the memory.
    const auto probe = sw::TextCache(display.renderer(), fonts)
                           .get("", 16, sw::Color::white(), sw::TextAlign::left, "abc");
    // The cache counts four bytes per pixel, so this is what one short text costs.
    const std::size_t oneText = static_cast<std::size_t>(probe.width * probe.height * 4);
    // Room for three and a half texts: three of nearly equal size fit, and the fourth forces one
    // out.
    sw::TextCache cache(display.renderer(), fonts, oneText * 3 + oneText / 2);
    for (const char* t : {"abc", "abd", "abe"})
        cache.get("", 16, sw::Color::white(), sw::TextAlign::left, t);
    cache.get("", 16, sw::Color::white(), sw::TextAlign::left, "abc"); // used again: now the newest
    cache.get("", 16, sw::Color::white(), sw::TextAlign::left, "abf"); // pushes out "abd"
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_LE(cache.bytes(), oneText * 3 + oneText / 2);
    // Noted here so that the next two lookups can be told apart: "abc" adds no miss as it was
    // kept, "abd" adds one as it was dropped.
    const auto misses = cache.misses();
    cache.get("", 16, sw::Color::white(), sw::TextAlign::left, "abc");
    EXPECT_EQ(cache.misses(), misses);
    cache.get("", 16, sw::Color::white(), sw::TextAlign::left, "abd");
    EXPECT_EQ(cache.misses(), misses + 1);

    // The budget of 2^30 bytes is far out of reach for one-letter texts, so here the limit of 2
    // entries does the evicting.
    sw::TextCache capped(display.renderer(), fonts, 1u << 30, 2);
    for (const char* t : {"a", "b", "c", "d"})
        capped.get("", 16, sw::Color::white(), sw::TextAlign::left, t);
    EXPECT_EQ(capped.size(), 2u);
}

TEST_F(TextCacheFixture, MissingFontIsAnAssetErrorNamingTheFile) {
    sw::TextCache cache(display.renderer(), fonts);
    try {
        cache.get("grimdale", 16, sw::Color::white(), sw::TextAlign::left, "x");
        // Reached only when nothing was thrown; without it the test would pass in silence.
        ADD_FAILURE() << "no AssetError";
    } catch (const sw::AssetError& e) {
        EXPECT_EQ(e.path(), "fonts/grimdale.ttf");
    }
    // At this point the file does not exist yet, so this is the missing file case; the same call
    // below finds a file with the wrong contents.
    EXPECT_THROW(measurer.measure("digit", 16, "1"), sw::AssetError);
    // A font file that is no font.
    std::ofstream(dir / "fonts/digit.ttf") << "not a font";
    EXPECT_THROW(measurer.measure("digit", 16, "1"), sw::AssetError);
}

} // namespace
