// The SDL platform in a headless run, and the key names.
#include "app/asset_error.hpp"
#include "sdl/font_cache.hpp"
#include "sdl/key_names.hpp"
#include "sdl/sdl_display.hpp"
#include "sdl/sdl_platform.hpp"
#include "sdl/sdl_session.hpp"
#include "support/sdl_test_support.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace {

struct PlatformFixture : ::testing::Test {
    swtest::TempDir dir{"sw_platform"};
    sw::SdlSession session{false};
    sw::SdlDisplay display{sw::DisplaySetup{32, 32, false, true, "test"}};
    sw::TextureCache textures{display.renderer(),
                              sw::Resources(swtest::makeResources(dir / "res"))};
    std::ostringstream log;
    sw::SdlPlatform platform{sw::SdlPlatformSetup{true, dir / "data" / "nested", nullptr}, textures,
                             log};
};

TEST_F(PlatformFixture, HeadlessOpenUrlAndAlertGoToTheLog) {
    platform.openUrl("https://straatwaarde.example/rate");
    EXPECT_EQ(log.str(), "open URL https://straatwaarde.example/rate\n");
    log.str("");
    EXPECT_EQ(platform.showAlert("Network error!", "No connection", {"Retry", "Stop"}), 0);
    EXPECT_EQ(log.str(), "alert: Network error!: No connection [Retry | Stop] -> Retry\n");
}

TEST_F(PlatformFixture, DocumentsDirIsTheDataDirMadeWhenMissing) {
    const auto docs = platform.documentsDir();
    EXPECT_EQ(docs, dir / "data" / "nested");
    EXPECT_TRUE(std::filesystem::is_directory(docs));
}

TEST_F(PlatformFixture, ImagesThroughTheTextureCache) {
    EXPECT_EQ(platform.imageSize("images/red.png"), (sw::ImageSize{16, 16}));
    EXPECT_NO_THROW(platform.preloadImage("images/red.png"));
    EXPECT_THROW(platform.preloadImage("images/logo.png"), sw::AssetError);
    EXPECT_THROW(platform.preloadImage("/etc/passwd"), sw::AssetError);
    EXPECT_EQ(platform.resourcePath("images/red.png"), dir / "res" / "images/red.png");
}

TEST(SystemLanguage, ComesFromTheLocale) {
    swtest::ScopedEnv all("LC_ALL", nullptr);
    swtest::ScopedEnv messages("LC_MESSAGES", nullptr);
    swtest::ScopedEnv language("LANGUAGE", nullptr);
    {
        swtest::ScopedEnv lang("LANG", "nl_NL.UTF-8");
        EXPECT_EQ(sw::systemLanguage(), "nl");
    }
    {
        swtest::ScopedEnv lang("LANG", "en_GB.UTF-8");
        EXPECT_EQ(sw::systemLanguage(), "en");
    }
    {
        swtest::ScopedEnv lang("LANG", "C");
        EXPECT_EQ(sw::systemLanguage(), "");
    }
}

TEST(KeyNames, BackAndVolumeKeysHaveTheGamesNames) {
    EXPECT_EQ(sw::keyName(SDLK_ESCAPE), "back");
    EXPECT_EQ(sw::keyName(SDLK_AC_BACK), "back");
    EXPECT_EQ(sw::keyName(SDLK_VOLUMEUP), "volumeUp");
    EXPECT_EQ(sw::keyName(SDLK_VOLUMEDOWN), "volumeDown");
    EXPECT_EQ(sw::keyName(SDLK_RETURN), "Return");
    EXPECT_EQ(sw::keyName(SDLK_a), "A");
}

} // namespace
