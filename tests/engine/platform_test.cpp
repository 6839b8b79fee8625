// The SDL platform in a headless run, and the key names.
#include "app/asset_error.hpp"
#include "sdl/font_cache.hpp"
#include "sdl/key_names.hpp"
#include "sdl/sdl_display.hpp"
#include "sdl/sdl_error.hpp"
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

namespace {

TEST(WindowSize, AWindowLargerThanTheDisplayShrinksInItsOwnProportions) {
    struct Case {
        sw::WindowSize window;
        sw::WindowSize room;
        sw::WindowSize fitted;
    };
    const Case cases[] = {
        {{1280, 720}, {1920, 1080}, {1280, 720}}, // fits: unchanged
        {{1280, 720}, {1280, 720}, {1280, 720}},  // exactly
        {{2560, 1440}, {1280, 720}, {1280, 720}}, // twice too large
        {{2560, 1440}, {1366, 740}, {1315, 740}}, // the height limits
        {{3000, 720}, {1500, 1000}, {1500, 360}}, // the width limits
        {{1280, 720}, {0, 0}, {1280, 720}},       // no room known
        {{16384, 1}, {100, 100}, {100, 1}},       // never below a pixel
    };
    for (const Case& c : cases) {
        const sw::WindowSize got = sw::fitInside(c.window, c.room);
        EXPECT_EQ(got, c.fitted) << c.window.width << "x" << c.window.height << " in "
                                 << c.room.width << "x" << c.room.height << " -> " << got.width
                                 << "x" << got.height;
        EXPECT_LE(got.width, c.room.width > 0 ? c.room.width : got.width);
        EXPECT_LE(got.height, c.room.height > 0 ? c.room.height : got.height);
    }
}

TEST(NativeAlert, WithoutAMessageBoxTheAlertGoesToTheFallback) {
    // No display and no message tool: SDL cannot show a box.
    swtest::ScopedEnv display("DISPLAY", nullptr);
    swtest::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    swtest::ScopedEnv path("PATH", "/nonexistent");
    swtest::TempDir dir{"sw_alert"};
    sw::SdlSession session{false};
    sw::SdlDisplay display32{sw::DisplaySetup{32, 32, false, true, "test"}};
    sw::TextureCache textures{display32.renderer(),
                              sw::Resources(swtest::makeResources(dir / "res"))};
    std::ostringstream log;
    sw::SdlPlatform platform{sw::SdlPlatformSetup{false, dir / "data", nullptr}, textures, log};

    // Without a fallback the caller hears 0, as before.
    EXPECT_EQ(platform.showAlert("Error", "No connection", {"Ok"}), 0);
    std::vector<std::string> shown;
    platform.setAlertFallback([&](const std::string& title, const std::string& message,
                                  const std::vector<std::string>& buttons) {
        shown.push_back(title + "|" + message + "|" + buttons.at(0));
    });
    // With one, no button has been pressed yet: the fallback answers later.
    EXPECT_EQ(platform.showAlert("Error", "No connection", {"Ok"}), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Error|No connection|Ok"}));
    EXPECT_NE(log.str().find("no native box"), std::string::npos) << log.str();
}

TEST(NoDisplay, AWindowSessionWithoutADisplayIsAnErrorUnlessADrawingNowhereDriverIsAskedFor) {
    swtest::ScopedEnv display("DISPLAY", nullptr);
    swtest::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    {
        swtest::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        try {
            sw::SdlSession session{true};
            ADD_FAILURE() << "a window session started without a display";
        } catch (const sw::SdlError& e) {
            EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("--headless"), std::string::npos) << e.what();
        }
    }
    swtest::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    EXPECT_NO_THROW(sw::SdlSession session{true});
}

} // namespace
