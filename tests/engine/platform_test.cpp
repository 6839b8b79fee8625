// The SDL platform in a headless run, and the key names.
#include "app/asset_error.hpp"
#include "sdl/font_cache.hpp"
#include "sdl/key_names.hpp"
#include "sdl/sdl_display.hpp"
#include "sdl/sdl_error.hpp"
#include "sdl/sdl_file.hpp"
#include "sdl/sdl_platform.hpp"
#include "sdl/sdl_session.hpp"
#include "support/sdl_test_support.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Sets up SDL without a window, a small display, a texture cache over a made-up resource folder
// and a SdlPlatform that logs to a string. The fixture's tests check what the platform does when
// nobody can look or click: it logs and picks an answer. Later tests build the same chain by hand
// where the environment or the file access must differ. Those that depend on environment variables
// set them before the session or the lookup that reads them.
struct PlatformFixture : ::testing::Test {
    swtest::TempDir dir{"sw_platform"};
    // Members are built from top to bottom and destroyed in reverse, so the order matters: the
    // textures need the display's renderer, the display needs the session, and the platform uses
    // both textures and log.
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
    // Empties the log, so that the next comparison sees the alert alone.
    log.str("");
    // A headless alert does not wait: it answers with index 0, the first button.
    EXPECT_EQ(platform.showAlert("Network error!", "No connection", {"Retry", "Stop"}), 0);
    EXPECT_EQ(log.str(), "alert: Network error!: No connection [Retry | Stop] -> Retry\n");
}

TEST_F(PlatformFixture, DocumentsDirIsTheDataDirMadeWhenMissing) {
    // Two levels are missing from this path; both exist by the time the call returns.
    const auto docs = platform.documentsDir();
    EXPECT_EQ(docs, dir / "data" / "nested");
    EXPECT_TRUE(std::filesystem::is_directory(docs));
}

TEST_F(PlatformFixture, ImagesThroughTheTextureCache) {
    EXPECT_EQ(platform.imageSize("images/red.png"), (sw::ImageSize{16, 16}));
    EXPECT_NO_THROW(platform.preloadImage("images/red.png"));
    EXPECT_THROW(platform.preloadImage("images/logo.png"), sw::AssetError);
    // An absolute path gives an AssetError even where such a file exists.
    EXPECT_THROW(platform.preloadImage("/etc/passwd"), sw::AssetError);
    EXPECT_EQ(platform.resourcePath("images/red.png"), dir / "res" / "images/red.png");
}

TEST(SystemLanguage, ComesFromTheLocale) {
    // These three take precedence over LANG in a locale lookup, so they must be out of the way for
    // LANG to decide.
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
        // The C locale names no language, which gives an empty string and not an error.
        swtest::ScopedEnv lang("LANG", "C");
        EXPECT_EQ(sw::systemLanguage(), "");
    }
}

TEST(KeyNames, BackAndVolumeKeysHaveTheGamesNames) {
    EXPECT_EQ(sw::keyName(SDLK_ESCAPE), "back");
    EXPECT_EQ(sw::keyName(SDLK_AC_BACK), "back");
    EXPECT_EQ(sw::keyName(SDLK_VOLUMEUP), "volumeUp");
    EXPECT_EQ(sw::keyName(SDLK_VOLUMEDOWN), "volumeDown");
    // Other keys keep SDL's own name, which for a letter is the capital.
    EXPECT_EQ(sw::keyName(SDLK_RETURN), "Return");
    EXPECT_EQ(sw::keyName(SDLK_a), "A");
}

} // namespace

namespace {

TEST(WindowSize, AWindowLargerThanTheDisplayShrinksInItsOwnProportions) {
    // The wanted window, the room on the display and the size that should come out.
    struct Case {
        sw::WindowSize window;
        sw::WindowSize room;
        sw::WindowSize fitted;
    };
    // The smaller of the two ratios scales both sides and the result is rounded down: for 2560 x
    // 1440 in 1366 x 740 that is 740 / 1440, and 2560 times it is 1315.6, so 1315. A window that
    // fits is not enlarged. For 16384 x 1 the height would come to 0 and is raised to 1.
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
        // A room of 0 means unknown and sets no limit, so the width is then compared with itself.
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
    // Unlike the fixture's platform this one is not headless, so it tries for a native box before
    // it falls back.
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
    // One entry: the alert shown before the fallback was set is not repeated to it.
    EXPECT_EQ(shown, (std::vector<std::string>{"Error|No connection|Ok"}));
    EXPECT_NE(log.str().find("no native box"), std::string::npos) << log.str();
}

TEST(NoDisplay, AWindowSessionWithoutADisplayIsAnErrorUnlessADrawingNowhereDriverIsAskedFor) {
    swtest::ScopedEnv display("DISPLAY", nullptr);
    swtest::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    {
        // With no driver named, SDL has to look for a real display itself.
        swtest::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        try {
            sw::SdlSession session{true};
            ADD_FAILURE() << "a window session started without a display";
        } catch (const sw::SdlError& e) {
            EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
            // The message must also tell the user the way out, not just what is wrong.
            EXPECT_NE(std::string(e.what()).find("--headless"), std::string::npos) << e.what();
        }
    }
    // Naming a driver that draws nowhere counts as a deliberate choice, so the missing display is
    // no longer an error.
    swtest::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    EXPECT_NO_THROW(sw::SdlSession session{true});
}

} // namespace

namespace {

// A resource folder read through SDL's file access, as the app reads it (and as a phone reads
// the package's assets): files, an empty one, a folder that is no file, a missing one.
TEST(SdlFileAccess, ResourcesImagesFontsAndTextsAreReadThroughSdl) {
    swtest::TempDir dir{"sw_sdl_files"};
    const auto res = swtest::makeResources(dir / "res");
    std::ofstream(res / "manifest.txt") << "images/red.png\n";
    // Opening the stream creates the file; nothing is written, so it stays empty.
    std::ofstream(res / "leeg.txt").flush();
    // A folder with an image's name. On Linux a folder can be opened for reading like a file and
    // fails only at the read, so a successful open proves nothing.
    std::filesystem::create_directories(res / "images" / "map.png");
    const sw::Resources resources(res, sw::sdlFileAccess());

    EXPECT_TRUE(resources.exists("manifest.txt"));
    EXPECT_TRUE(resources.exists("leeg.txt"));
    EXPECT_FALSE(resources.exists("images/map.png")) << "a folder is no file";
    EXPECT_FALSE(resources.exists("images/none.png"));
    EXPECT_FALSE(resources.exists("../res/manifest.txt"));
    EXPECT_EQ(resources.read("manifest.txt"), "images/red.png\n");
    // The second argument limits the bytes read: 6 of them give "images".
    EXPECT_EQ(resources.read("manifest.txt", 6), "images");
    // An empty file gives an empty string, while a folder or a missing file gives no value at all.
    EXPECT_EQ(resources.read("leeg.txt"), "");
    EXPECT_FALSE(resources.read("images/map.png"));
    EXPECT_FALSE(resources.read("images/none.png"));
    // A path that is not allowed throws, unlike one that is merely absent.
    EXPECT_THROW(resources.read("/etc/passwd"), sw::AssetError);

    // The loaders on top of it: an image, a font, a missing image, and the platform's reads.
    sw::SdlSession session{false};
    sw::SdlDisplay display{sw::DisplaySetup{32, 32, false, true, "test"}};
    sw::TextureCache textures{display.renderer(), resources};
    EXPECT_EQ(textures.get("images/red.png").width, 16);
    EXPECT_THROW(textures.get("images/map.png"), sw::AssetError);
    // No system fallbacks are given, so the default font has to come from the resource folder.
    sw::FontCache fonts{sw::FontRegistry(resources, {})};
    EXPECT_NE(fonts.font("", 20), nullptr);
    std::ostringstream log;
    sw::SdlPlatform platform{sw::SdlPlatformSetup{true, dir / "data", nullptr}, textures, log};
    EXPECT_EQ(platform.readResource("manifest.txt", 100), "images/red.png\n");
    EXPECT_EQ(platform.imageSize("images/red.png"), (sw::ImageSize{16, 16}));
}

} // namespace
