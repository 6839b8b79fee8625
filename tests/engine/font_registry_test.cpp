// Fonts are found by name in the resource folder.
#include "app/asset_error.hpp"
#include "app/font_registry.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Gives each test a resource folder of its own, named after the process and the test so that
// parallel runs do not collide, and removes it afterwards. The tests put files in it with touch
// and ask FontRegistry for a path by bare name. The files hold no real font data, so what is
// tested is the lookup and not the loading.
struct FontRegistryFixture : ::testing::Test {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                ("sw_fonts_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir / "fonts"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void touch(const std::string& rel) { std::ofstream(dir / rel) << "font"; }
};

TEST_F(FontRegistryFixture, NamesMapToTtfThenOtf) {
    touch("fonts/grimdale.ttf");
    touch("fonts/digit.otf");
    touch("fonts/myunderwood.ttf");
    // With both files present the .ttf wins.
    touch("fonts/myunderwood.otf");
    const sw::FontRegistry fonts{sw::Resources(dir), {}};
    EXPECT_EQ(fonts.find("grimdale"), dir / "fonts/grimdale.ttf");
    EXPECT_EQ(fonts.find("digit"), dir / "fonts/digit.otf");
    EXPECT_EQ(fonts.find("myunderwood"), dir / "fonts/myunderwood.ttf");
}

TEST_F(FontRegistryFixture, DefaultFontIsOwnFileThenTheFirstSystemFallback) {
    touch("fallback.ttf");
    const std::vector<std::filesystem::path> fallbacks = {dir / "nope.ttf", dir / "fallback.ttf"};
    const sw::FontRegistry withoutOwn{sw::Resources(dir), fallbacks};
    EXPECT_EQ(withoutOwn.find(""), dir / "fallback.ttf");
    touch("fonts/default.ttf");
    // The same registry now finds the file that was just added, so the lookup is done at each call
    // and not once at construction.
    EXPECT_EQ(withoutOwn.find(""), dir / "fonts/default.ttf");
    std::filesystem::remove(dir / "fonts/default.ttf");
    const sw::FontRegistry none{sw::Resources(dir), {dir / "nope.ttf"}};
    EXPECT_THROW(none.find(""), sw::AssetError);
}

TEST_F(FontRegistryFixture, MissingFontsAndBadNamesAreAssetErrors) {
    const sw::FontRegistry fonts{sw::Resources(dir), {}};
    try {
        fonts.find("grimdale");
        ADD_FAILURE() << "found a missing font";
    } catch (const sw::AssetError& e) {
        // Both extensions were tried, but the error names the .ttf path.
        EXPECT_EQ(e.path(), "fonts/grimdale.ttf");
    }
    // A name is a bare word: a slash, a dot or a space in it ends in an AssetError.
    for (const char* bad : {"../grimdale", "a/b", "x.ttf", "naam met spatie"}) {
        EXPECT_THROW(fonts.find(bad), sw::AssetError) << bad;
    }
}

} // namespace
