// The splash's timeline, in-process at exact instants and through the real program's
// headless dumps and screenshot.

#include "display/screen_box.hpp"
#include "scn_splash.hpp"
#include "support/dump_lezer.hpp"
#include "support/proces.hpp"
#include "support/test_spel.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sw::client {
namespace {

using testing::beeldenVan;
using testing::SpelOpties;
using testing::TestSpel;

constexpr float tolerantie = 0.01f;

std::unique_ptr<TestSpel> startSplash(int breedte, int hoogte) {
    SpelOpties opties;
    opties.breedte = breedte;
    opties.hoogte = hoogte;
    opties.eersteScene = "scn_splash";
    return std::make_unique<TestSpel>(opties);
}

// The alpha of the one image of `pad` on the stage; -1 when it is not there.
float alphaVan(TestSpel& spel, const std::string& pad) {
    const auto beelden = beeldenVan(spel.engine().stage(), pad);
    if (beelden.empty()) return -1.0f;
    // A second copy of the image fails the test without ending it, and the alpha of the first one
    // is still returned; ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(beelden.size(), 1u) << pad;
    return screenBox(*beelden[0]).alpha;
}

// One game runs through the rows from top to bottom, so the instants must ascend. Taking the fades
// as linear, the logo at 0.5 at 1500 ms is halfway through 1000 ms begun at 1000, and the studio
// logo at 0.8 at 4400 ms is 400 of 500 ms begun at 4000. On the way out, 0.4 at 6800 ms leaves 200
// of 500 ms, so that fade ends at 7000.
TEST(Splash, TheTimelineAtItsInstants) {
    struct Moment {
        Ms tijd;
        float achtergrond;
        float logo;
        float by;
        float studio; // -1: removed
        // 1 shown, 0 not; -1 left to the login scene, which closes it when it shows its menu.
        int klok;
        const char* scene;
    };
    // Each step counts from the scene's start: fades of 800, 1000, 500 and 500 ms.
    const std::vector<Moment> momenten{
        {0, 0.0f, 0.0f, 0.0f, 0.0f, 0, "scn_splash"},
        {400, 0.5f, 0.0f, 0.0f, 0.0f, 0, "scn_splash"},
        {1000, 1.0f, 0.0f, 0.0f, 0.0f, 0, "scn_splash"},
        {1500, 1.0f, 0.5f, 0.0f, 0.0f, 0, "scn_splash"},
        {3100, 1.0f, 1.0f, 0.2f, 0.0f, 0, "scn_splash"},
        {4400, 1.0f, 1.0f, 1.0f, 0.8f, 0, "scn_splash"},
        {6800, 1.0f, 1.0f, 0.4f, 0.4f, 0, "scn_splash"},
        {7000, 1.0f, 1.0f, 0.0f, 0.0f, 1, "scn_splash"},
        {7467, 1.0f, 1.0f, 0.0f, 0.0f, 1, "scn_splash"},
        {7500, 1.0f, 1.0f, -1.0f, -1.0f, -1, "scn_login"},
        {9000, 1.0f, 1.0f, -1.0f, -1.0f, -1, "scn_login"},
    };
    auto spel = startSplash(1280, 720);
    for (const auto& m : momenten) {
        SCOPED_TRACE("at " + std::to_string(m.tijd) + " ms");
        spel->draaiTot(m.tijd);
        // Stops the test if the clock missed the instant, since the values below belong to exactly
        // this time. Frames at round(n * 1000 / 30) ms hit it: n = 224 gives 7467, still the
        // splash, and n = 225 gives 7500, where the login scene is current.
        ASSERT_EQ(spel->nu(), m.tijd);
        EXPECT_NEAR(alphaVan(*spel, "images/background.png"), m.achtergrond, tolerantie);
        EXPECT_NEAR(alphaVan(*spel, "images/logo.png"), m.logo, tolerantie);
        // A removed image needs no case of its own: alphaVan gives -1 for it, which is what the
        // table holds from 7500 ms on.
        EXPECT_NEAR(alphaVan(*spel, "images/by.png"), m.by, tolerantie);
        EXPECT_NEAR(alphaVan(*spel, "images/studiologo.png"), m.studio, tolerantie);
        if (m.klok >= 0) {
            EXPECT_EQ(spel->spel().hoofd.wachtKlokAan, m.klok == 1);
        }
        EXPECT_EQ(spel->engine().scenes().current(), m.scene);
    }
    EXPECT_EQ(spel->spel().hoofd.huidigePagina, "login");
}

TEST(Splash, ImagesStartWhereTheyBelongAndTheLogoEndsAtTheTopOnAnyScreen) {
    // The sizes differ in shape (16:9, 5:3 and 13:6), which tells measures taken from the width
    // apart from those taken from the height.
    for (const auto& [breedte, hoogte] :
         std::vector<std::pair<int, int>>{{1280, 720}, {800, 480}, {2340, 1080}}) {
        SCOPED_TRACE(std::to_string(breedte) + "x" + std::to_string(hoogte));
        auto spel = startSplash(breedte, hoogte);
        const float w = static_cast<float>(breedte);
        const float h = static_cast<float>(hoogte);
        // A reference to the scene's own state, so the pointers read after draaiTot further down
        // are the current ones.
        SplashStaat& s = splashStaat();

        const ScreenBox achtergrond = screenBox(*s.achtergrond);
        EXPECT_NEAR(achtergrond.aabb.left, 0.0f, tolerantie);
        EXPECT_NEAR(achtergrond.aabb.top, 0.0f, tolerantie);
        // Full width with an even scale makes the backdrop taller than the screen: at 1280x720 it
        // is 960 high, and with its top at 0 the lower 240 pixels fall outside.
        EXPECT_NEAR(achtergrond.width, w, tolerantie);
        // Scaled evenly: the backdrop keeps the proportions of its file.
        EXPECT_NEAR(achtergrond.height / achtergrond.width, 960.0f / 1280.0f, 0.001f);

        const ScreenBox logo = screenBox(*s.logo);
        // On 1280x720 the logo is 1024 wide and about 354.8 high. Its centre at two thirds of that
        // height, about 236.5, leaves a sixth of the height free above it.
        const float logoH = 0.8f * w * 413.0f / 1192.0f;
        EXPECT_NEAR(logo.width, 0.8f * w, tolerantie);
        EXPECT_NEAR(logo.height, logoH, tolerantie);
        EXPECT_NEAR(logo.centre.x, w / 2.0f, tolerantie);
        EXPECT_NEAR(logo.centre.y, logoH / 1.5f, tolerantie);

        const ScreenBox by = screenBox(*s.by);
        EXPECT_NEAR(by.width, 0.1f * w, tolerantie);
        EXPECT_NEAR(by.height, 0.1f * w * 309.0f / 429.0f, tolerantie);
        EXPECT_NEAR(by.centre.x, w / 2.0f, tolerantie);
        EXPECT_NEAR(by.centre.y, h / 1.4f, tolerantie);

        const ScreenBox studio = screenBox(*s.studioLogo);
        // On 1280x720 this is about 118.35 high, with the centre at about 641.1, which keeps a
        // sixth of that height free below the image.
        const float studioH = 0.3f * w * 139.0f / 451.0f;
        EXPECT_NEAR(studio.width, 0.3f * w, tolerantie);
        EXPECT_NEAR(studio.height, studioH, tolerantie);
        EXPECT_NEAR(studio.centre.x, w / 2.0f, tolerantie);
        EXPECT_NEAR(studio.centre.y, h - studioH / 1.5f, tolerantie);

        spel->draaiTot(7500);
        const ScreenBox eind = screenBox(*s.logo);
        // The logo's size now follows the screen's height instead of its width: 720 gives 180
        // high, about 519.5 wide and a centre at 120, so its top edge is at 30.
        EXPECT_NEAR(eind.height, 0.25f * h, tolerantie);
        EXPECT_NEAR(eind.width, 0.25f * h * 1192.0f / 413.0f, tolerantie);
        EXPECT_NEAR(eind.centre.x, w / 2.0f, tolerantie);
        EXPECT_NEAR(eind.centre.y, h / 6.0f, tolerantie);
        EXPECT_FALSE(s.achtergrond->isRemoved());
        EXPECT_FALSE(s.logo->isRemoved());
        EXPECT_FALSE(s.by);
        EXPECT_FALSE(s.studioLogo);
    }
}

// Counts the distinct colours of a PNG, read with SDL_image.
struct Beeld {
    // Zeros stand for a file that could not be read, so the caller's size checks fail on it.
    int breedte = 0;
    int hoogte = 0;
    std::size_t kleuren = 0;
};

// Converts the image to 32-bit RGBA so that one integer holds a whole pixel whatever the file's
// own format, and collects those integers in a set whose size is the count. Both surfaces are
// owned here and freed before returning.
Beeld leesPng(const std::filesystem::path& bestand) {
    Beeld beeld;
    SDL_Surface* geladen = IMG_Load(bestand.string().c_str());
    if (!geladen) return beeld;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(geladen, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(geladen);
    if (!rgba) return beeld;
    beeld.breedte = rgba->w;
    beeld.hoogte = rgba->h;
    std::set<std::uint32_t> kleuren;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // The row start is computed in bytes because pitch counts bytes and may be larger than
        // four times the width.
        const auto* rij = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
        for (int x = 0; x < rgba->w; ++x)
            kleuren.insert(rij[x]);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    beeld.kleuren = kleuren.size();
    return beeld;
}

TEST(SplashProgram, HeadlessDumpsAndAScreenshotOfTheRealProgram) {
    testing::TijdelijkeMap map;
    const auto script = map.pad() / "splash.txt";
    const auto p = [&](const char* naam) { return (map.pad() / naam).string(); };
    {
        // The inner block closes the stream, so the script is written out before the program
        // starts reading it.
        std::ofstream uit(script);
        // Times are in ms and ascend. The shot at 4600 comes after the last fade-in, which ends at
        // 4500, and the dump at 7100 falls between the credit's fade-out and the switch to the
        // login scene at 7500.
        uit << "# the splash at a few instants\n"
            << "500 dump " << p("a.json") << "\n"
            << "4600 shot " << p("splash.png") << "\n"
            << "5000 key back\n"
            << "5100 dump " << p("b.json") << "\n"
            << "7100 dump " << p("c.json") << "\n"
            << "7600 dump " << p("d.json") << "\n"
            << "7700 quit\n";
    }
    const auto uitvoer =
        testing::voerUit(testing::testBin() / "straatwaarde",
                         {"--headless", "--size", "960x540", "--data-dir", p("data"), "--server",
                          "http://127.0.0.1:9/api", "--script", script.string()},
                         {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(uitvoer.code, 0) << uitvoer.fouten;

    const auto a = testing::leesDump(testing::leesBestand(p("a.json")));
    EXPECT_EQ(a.screenW, 960);
    EXPECT_EQ(a.screenH, 540);
    EXPECT_GE(a.time, 500);
    ASSERT_EQ(a.beelden("images/background.png").size(), 1u);
    // The expected alpha follows the time in the dump itself rather than the 500 asked for; at 500
    // it is 0.625. The margin of 0.05 equals 40 ms of the fade.
    EXPECT_NEAR(a.beelden("images/background.png")[0].alpha, a.time / 800.0, 0.05);
    EXPECT_NEAR(a.beelden("images/background.png")[0].w, 960.0, 0.5);
    ASSERT_EQ(a.beelden("images/logo.png").size(), 1u);
    EXPECT_NEAR(a.beelden("images/logo.png")[0].alpha, 0.0, 1e-6);

    // The back key on the splash changes nothing: everything is still there and fully shown.
    const auto b = testing::leesDump(testing::leesBestand(p("b.json")));
    EXPECT_EQ(b.objects.size(), 4u);
    for (const char* pad :
         {"images/background.png", "images/logo.png", "images/by.png", "images/studiologo.png"}) {
        ASSERT_EQ(b.beelden(pad).size(), 1u) << pad;
        EXPECT_NEAR(b.beelden(pad)[0].alpha, 1.0, 1e-6) << pad;
    }

    // After the move: the logo small at the top, the credit faded out, the clock turning.
    const auto c = testing::leesDump(testing::leesBestand(p("c.json")));
    ASSERT_EQ(c.beelden("images/logo.png").size(), 1u);
    const auto logo = c.beelden("images/logo.png")[0];
    EXPECT_NEAR(logo.h, 0.25 * 540, 0.5);
    // The dump's x and y are centres: 480 is half of 960, and 90 is a sixth of 540.
    EXPECT_NEAR(logo.x, 480.0, 0.5);
    EXPECT_NEAR(logo.y, 90.0, 0.5);
    ASSERT_EQ(c.beelden("images/by.png").size(), 1u);
    // Faded out but still listed; the next dump checks that the image is gone once the login scene
    // has begun.
    EXPECT_NEAR(c.beelden("images/by.png")[0].alpha, 0.0, 1e-6);
    ASSERT_EQ(c.beelden("images/klok.png").size(), 1u);
    EXPECT_NEAR(c.beelden("images/klok.png")[0].w, 90.0, 0.5);
    EXPECT_NEAR(c.beelden("images/klok.png")[0].y, 540.0 - 90.0, 0.5);

    // The login scene has begun; the backdrop and the logo stay as its background.
    const auto d = testing::leesDump(testing::leesBestand(p("d.json")));
    EXPECT_TRUE(d.beelden("images/by.png").empty());
    EXPECT_TRUE(d.beelden("images/studiologo.png").empty());
    ASSERT_EQ(d.beelden("images/background.png").size(), 1u);
    ASSERT_EQ(d.beelden("images/logo.png").size(), 1u);
    EXPECT_NEAR(d.beelden("images/logo.png")[0].y, 90.0, 0.5);
    EXPECT_EQ(d.objects.front().image, "images/background.png") << "the backdrop stays lowest";

    // A real frame: the size of the screen and far from one flat colour.
    const Beeld shot = leesPng(p("splash.png"));
    EXPECT_EQ(shot.breedte, 960);
    EXPECT_EQ(shot.hoogte, 540);
    EXPECT_GT(shot.kleuren, 100u);
}

} // namespace
} // namespace sw::client
