// Start-up: the shared variables and constants, the button sheets, the language, the settings
// file, the music, the scenes, the asset check, and a fresh state on every start.

#include "app.hpp"
#include "app/asset_error.hpp"
#include "app_numbers/numbers.hpp"
#include "assets.hpp"
#include "build_settings.hpp"
#include "display/factory.hpp"
#include "net.hpp"
#include "support/proces.hpp"
#include "support/test_spel.hpp"
#include "widgets/keyboard.hpp"
#include "widgets/knoppen.hpp"
#include "widgets/numpad.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw::client {
namespace {

using testing::SpelOpties;
using testing::TestSpel;

TEST(StartUp, SetsTheSharedVariablesAndConstants) {
    // Two sizes show that the measures follow the screen: the key size is a sixteenth of the
    // width, 80 at 1280 and 60 at 960.
    for (const auto& [breedte, hoogte] :
         std::vector<std::pair<int, int>>{{1280, 720}, {960, 540}}) {
        SCOPED_TRACE(std::to_string(breedte) + "x" + std::to_string(hoogte));
        SpelOpties opties;
        opties.breedte = breedte;
        opties.hoogte = hoogte;
        opties.callAdres = "http://127.0.0.1:1234/api";
        // Starts a whole game and ends it with the loop's scope. That end is needed before the
        // next size, since a second game beside a running one is refused.
        TestSpel spel(opties);
        const App& a = spel.spel();

        EXPECT_FLOAT_EQ(a.scherm.screenW, static_cast<float>(breedte));
        EXPECT_FLOAT_EQ(a.scherm.screenH, static_cast<float>(hoogte));
        EXPECT_FLOAT_EQ(a.scherm.screenMargin, 0.0f);

        EXPECT_EQ(a.hoofd.huidigePagina, "start");
        EXPECT_FALSE(a.hoofd.hoofdmenuGeladen);
        EXPECT_FALSE(a.hoofd.gameScreenGeladen);
        EXPECT_EQ(a.hoofd.introStap, 0);
        EXPECT_FALSE(a.hoofd.keyboardActive);
        EXPECT_FALSE(toetsenbord().maakKeyboardOpen);
        EXPECT_FALSE(a.hoofd.numpadAan);
        EXPECT_EQ(numpadStaat().numpadNummer, 0);
        EXPECT_EQ(numpadStaat().drugsNummer, 0);
        EXPECT_EQ(a.settings.value("username"), "");
        EXPECT_FALSE(a.hoofd.alertActief);
        EXPECT_FALSE(a.hoofd.wachtKlokAan);
        // No value is something else than an empty string here; EveryStartBuildsItsStateAfresh
        // sets "" to tell the two apart.
        EXPECT_FALSE(netStaat().currentScreen.has_value());

        const Constanten& c = a.constanten;
        EXPECT_EQ(c.versie, "1.13");
        EXPECT_EQ(c.versieTekst, "1.1.3");
        EXPECT_EQ(c.callAdres, "http://127.0.0.1:1234/api");
        EXPECT_EQ(c.gratis, build::gratis);
        EXPECT_EQ(c.storeAddressFull, build::storeAddressFull);
        // The expected address follows the build's own setting, so the test holds for both kinds
        // of build.
        EXPECT_EQ(c.storeAddress,
                  build::gratis == 1 ? build::storeAddressGratis : build::storeAddressFull);
        EXPECT_EQ(c.settingsFile, "settings.xml");
        EXPECT_FLOAT_EQ(c.keybWH, static_cast<float>(breedte) / 16.0f);
        EXPECT_FLOAT_EQ(c.numpWH, static_cast<float>(breedte) / 16.0f);
        EXPECT_EQ(c.eigenFont, "grimdale");
        EXPECT_EQ(c.digitFont, "digit");
        EXPECT_EQ(c.typewriterFont, "myunderwood");
        // Copied into a vector so that the length is compared as well as the prices.
        EXPECT_EQ(std::vector<long long>(app_numbers::transportPrice.begin(),
                                         app_numbers::transportPrice.end()),
                  (std::vector<long long>{0, 800, 2000, 5000, 10000, 100000}));
        // Asserted before the indexing below, which would read past the end of a shorter table.
        // The 41 are ten digits, 26 letters and five named keys, so the letters take 10 to 35 and
        // the named keys 36 to 40.
        ASSERT_EQ(c.toetsenbordTekens.size(), 41u);
        // Entry i (from 1) is index i - 1.
        EXPECT_EQ(c.toetsenbordTekens[0], "0");
        EXPECT_EQ(c.toetsenbordTekens[9], "9");
        EXPECT_EQ(c.toetsenbordTekens[10], "q");
        EXPECT_EQ(c.toetsenbordTekens[20], "a");
        EXPECT_EQ(c.toetsenbordTekens[31], "c");
        EXPECT_EQ(c.toetsenbordTekens[35], "m");
        EXPECT_EQ(c.toetsenbordTekens[36], "backspace");
        EXPECT_EQ(c.toetsenbordTekens[37], "spatie");
        EXPECT_EQ(c.toetsenbordTekens[38], "ok");
        EXPECT_EQ(c.toetsenbordTekens[39], "annuleren");
        EXPECT_EQ(c.toetsenbordTekens[40], "max");

        // The music is loaded whole, not played.
        const auto& audio = spel.platform().recordingAudio();
        EXPECT_EQ(audio.loaded(), std::vector<std::string>{"vervelend.mp3"});
        EXPECT_EQ(c.muziekje, 1);
        EXPECT_EQ(audio.channel(1), nullptr);

        // The scenes must be registered under these names; whether they can be shown is not tested
        // here.
        for (const char* scene : {"scn_splash", "scn_login", "scn_menu", "scn_gamescreen"})
            EXPECT_TRUE(spel.engine().scenes().has(scene)) << scene;
    }
}

TEST(StartUp, TheDefaultEndpointIsTheBuildsAndTheFirstSceneTheSplash) {
    // Read straight from the config, without a game, because a TestSpel can put its own address in
    // place of the default.
    const AppConfig config = standaardConfig();
    EXPECT_EQ(config.callAdres, build::callAdres);
    EXPECT_EQ(config.eersteScene, "scn_splash");
    EXPECT_TRUE(config.controleerAssets);
}

TEST(StartUp, TheLanguageComesFromTheSystemLocale) {
    // The system's language, the code expected and the first drug's name in that language. "nl_NL"
    // gives English although it begins with "nl", so a prefix is not enough for Dutch; an empty
    // language falls back to English too.
    const std::vector<std::tuple<std::string, std::string, std::string>> gevallen{
        {"nl", "nl", "LSD"},  {"Nederlands (Nederland)", "nl", "LSD"},
        {"en", "en", "Acid"}, {"nl_NL", "en", "Acid"},
        {"", "en", "Acid"},
    };
    for (const auto& [systeem, code, eersteDrug] : gevallen) {
        SCOPED_TRACE(systeem);
        SpelOpties opties;
        opties.taal = systeem;
        TestSpel spel(opties);
        EXPECT_EQ(spel.spel().langCode, code);
        // The size is asserted before entry 10 is read. The last name is the same in both
        // languages, the first is what tells them apart.
        ASSERT_EQ(spel.spel().constanten.drugsNamen.size(), 11u);
        EXPECT_EQ(spel.spel().constanten.drugsNamen[0], eersteDrug);
        EXPECT_EQ(spel.spel().constanten.drugsNamen[10], "PCP");
    }
}

TEST(StartUp, CreatesTheSettingsFileWithItsDefaults) {
    TestSpel spel;
    const auto bestand = spel.documenten() / "settings.xml";
    ASSERT_TRUE(std::filesystem::exists(bestand));
    const std::string tekst = testing::leesBestand(bestand);
    // rfind() with position 0 looks at the start alone, so this asks whether the text begins with
    // these lines.
    EXPECT_EQ(tekst.rfind("<?xml version=\"1.0\"?>\n<data>\n", 0), 0u);
    // Each string includes the leading space and the newline, so the layout is tested along with
    // the default. The order of the elements is not.
    for (const char* regel :
         {" <username></username>\n", " <introduction>yes</introduction>\n",
          " <timesstarted>0</timesstarted>\n", " <askedtobuy>no</askedtobuy>\n"})
        EXPECT_NE(tekst.find(regel), std::string::npos) << regel;
    EXPECT_EQ(spel.spel().settings.value("username"), "");
}

TEST(StartUp, CutsBothButtonSheetsWithTheirFrameTables) {
    TestSpel spel;
    const Knoppen& k = spel.spel().knoppen;
    struct Frame {
        PixelRect rect;
        const char* naam;
    };
    // Rectangles are x, y, width and height in the sheet's pixels. The order counts: the loop
    // below expects sequence i to show frame i. The last row ends at 1000 + 250 = 1250, the height
    // of the image.
    const std::vector<Frame> game{
        {{0, 0, 250, 250}, "1normal"},          {{250, 0, 250, 250}, "1normalpress"},
        {{500, 0, 250, 250}, "1inactive"},      {{750, 0, 250, 250}, "1inactivepress"},
        {{1000, 0, 250, 250}, "1disabled"},     {{0, 250, 375, 250}, "1.5normal"},
        {{375, 250, 750, 250}, "3normal"},      {{0, 500, 375, 250}, "1.5normalpress"},
        {{375, 500, 750, 250}, "3normalpress"}, {{0, 750, 1250, 250}, "5normal"},
        {{0, 1000, 1250, 250}, "5normalpress"},
    };
    // Three rows of 288 fill the image's height of 864.
    const std::vector<Frame> menu{
        {{0, 0, 1392, 288}, "menunormal"},
        {{0, 288, 1392, 288}, "menupress"},
        {{0, 576, 1392, 288}, "menudisabled"},
    };
    // Holds pointers into `k` and to the two tables above, so that one loop can check both sheets
    // without copying them.
    const std::vector<std::tuple<const ImageSheet*, const std::vector<SheetSequence>*,
                                 const std::vector<Frame>*, const char*>>
        sheets{
            {k.gameButtonSheet.get(), &k.gameButtonSequenceData, &game, "images/knoppen.png"},
            {k.menuButtonSheet.get(), &k.menuButtonSequenceData, &menu, "images/menuknoppen.png"}};
    for (const auto& [sheet, data, frames, beeld] : sheets) {
        SCOPED_TRACE(beeld);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->imagePath(), beeld);
        // The three sizes are asserted first because the loop uses one index for all of them.
        ASSERT_EQ(sheet->frames().size(), frames->size());
        ASSERT_EQ(sheet->sequences().size(), frames->size());
        ASSERT_EQ(data->size(), frames->size());
        for (std::size_t i = 0; i < frames->size(); ++i) {
            EXPECT_EQ(sheet->frames()[i], (*frames)[i].rect) << i;
            EXPECT_EQ(sheet->sequences()[i].name, (*frames)[i].naam);
            // The frame number counts from 0, like the table.
            EXPECT_EQ(sheet->sequences()[i].frame, i);
            EXPECT_EQ((*data)[i].name, (*frames)[i].naam);
        }
    }

    // A new sprite shows the first sequence; another look keeps its place and size.
    auto knop = maakKnop(spel.engine().stage(), k.gameButtonSheet, 100.0f, 50.0f, 75.0f, 25.0f);
    EXPECT_EQ(knop->sequence(), "1normal");
    // The sequence is the ninth in the table, at index 8, and its frame is 750 by 250 in the
    // image. The sprite is still drawn at 75 by 25, so a change of look cannot shift the layout.
    EXPECT_TRUE(knop->setSequence("3normalpress"));
    EXPECT_EQ(knop->frameRect(), (PixelRect{375, 500, 750, 250}));
    EXPECT_FLOAT_EQ(knop->width(), 75.0f);
    EXPECT_FLOAT_EQ(knop->height(), 25.0f);
    EXPECT_EQ(maakKnop(spel.engine().stage(), k.menuButtonSheet, 0, 0, 10, 10)->sequence(),
              "menunormal");
}

TEST(StartUp, EveryStartBuildsItsStateAfresh) {
    // A type known to this test alone: state<T>() must build it from its defaults without having
    // been told of it before. The 7 differs from zero, so a state that was merely cleared would
    // show.
    struct EigenModule {
        int teller = 7;
    };
    {
        // Lives in a block of its own, so that the first game has ended before the second one
        // starts.
        TestSpel eerste;
        App& a = eerste.spel();
        a.hoofd.huidigePagina = "menu";
        a.hoofd.alertActief = true;
        // This state is reached through a free function and not through the app object, so its
        // reset needs a check of its own.
        netStaat().currentScreen = "";
        a.state<EigenModule>().teller = 99;
        // Two calls must give the same object; a fresh one per call would lose what a module had
        // stored.
        EXPECT_EQ(&a.state<EigenModule>(), &a.state<EigenModule>());
        EXPECT_EQ(&app(), &a);
        // Thrown while the first game still runs. The exception must leave the constructor, so no
        // second game remains.
        EXPECT_THROW(TestSpel{}, std::logic_error) << "one game at a time";
    }
    // With the game gone, app() must throw instead of handing out a reference to an object that no
    // longer exists.
    EXPECT_FALSE(appLoopt());
    EXPECT_THROW(app(), std::logic_error);
    TestSpel tweede;
    EXPECT_EQ(tweede.spel().hoofd.huidigePagina, "start");
    EXPECT_FALSE(tweede.spel().hoofd.alertActief);
    EXPECT_FALSE(netStaat().currentScreen.has_value());
    EXPECT_EQ(tweede.spel().state<EigenModule>().teller, 7);
}

TEST(Assets, TheManifestListsOnePathALine) {
    // One text for several rules: comments and blank lines are skipped, spaces before the path and
    // a carriage return after it are dropped, what follows the path on its line ("10 20") is
    // ignored, and the last line needs no newline.
    EXPECT_EQ(leesManifest("# comment\n\nimages/a.png 10 20\n  fonts/b.ttf\r\nvervelend.mp3"),
              (std::vector<std::string>{"images/a.png", "fonts/b.ttf", "vervelend.mp3"}));
    EXPECT_TRUE(leesManifest("").empty());
    // A line of spaces counts as blank, so it must not yield an empty path.
    EXPECT_TRUE(leesManifest("\n# only\n   \n").empty());
}

TEST(Assets, TheBuiltResourcesPassTheCheck) {
    // Runs the check inside the test process on the real resource folder, so a failure here points
    // at the files and not at the program's start.
    RecordingPlatform platform({}, testing::testResources());
    EXPECT_NO_THROW(controleerAssets(platform));
    // The frame tables of the button sheets rely on these sizes; a sheet of another size would be
    // cut in the wrong places.
    EXPECT_EQ(platform.imageSize("images/knoppen.png"), (ImageSize{1250, 1250}));
    EXPECT_EQ(platform.imageSize("images/menuknoppen.png"), (ImageSize{1392, 864}));
}

// A copy of the resource folder (links to the built files) with one file changed.
class KapotteResources {
  public:
    KapotteResources() {
        const auto bron = testing::testResources();
        // The iterator gives a directory before what is in it, so the folder in the copy exists by
        // the time a link is placed there.
        for (const auto& item : std::filesystem::recursive_directory_iterator(bron)) {
            const auto doel = map_.pad() / std::filesystem::relative(item.path(), bron);
            if (item.is_directory())
                std::filesystem::create_directories(doel);
            else
                std::filesystem::create_symlink(item.path(), doel);
        }
    }
    std::filesystem::path dir() const { return map_.pad(); }
    // Removes the link; the built file it points to stays.
    void verwijder(const std::string& pad) { std::filesystem::remove(dir() / pad); }
    void vervang(const std::string& pad, const std::string& inhoud) {
        // The link has to go first: opening it for writing would follow it and overwrite the built
        // resource that the other tests use.
        verwijder(pad);
        std::ofstream(dir() / pad, std::ios::binary) << inhoud;
    }

  private:
    testing::TijdelijkeMap map_;
};

TEST(Assets, AMissingOrBrokenAssetStopsTheProgramWithExit2AndItsName) {
    // With `weg` the file is removed, otherwise its content becomes `inhoud`, where "" makes an
    // empty file. `pad` is also the text that the error output must contain.
    struct Geval {
        const char* naam;
        std::string pad;
        bool weg;
        std::string inhoud;
    };
    const std::vector<Geval> gevallen{
        {"a missing splash image", "images/logo.png", true, ""},
        {"a missing keypad image", "images/knoppen/max.png", true, ""},
        {"a missing font", "fonts/grimdale.otf", true, ""},
        {"the missing music", "vervelend.mp3", true, ""},
        {"an empty image", "images/klok.png", false, ""},
        {"an image that is no PNG", "images/background.png", false, "GIF89a not really"},
        {"a button sheet of the wrong size", "images/knoppen.png", false, ""},
        {"no manifest", "manifest.txt", true, ""},
    };
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(geval.naam);
        KapotteResources resources;
        if (geval.pad == "images/knoppen.png") {
            // A real PNG, but the menu sheet's 1392 x 864.
            resources.verwijder(geval.pad);
            // copy_file() fails when its target exists, so the link is removed before this. The
            // file is a readable PNG, which leaves the size as what is wrong with it.
            std::filesystem::copy_file(testing::testResources() / "images/menuknoppen.png",
                                       resources.dir() / geval.pad);
        } else if (geval.weg) {
            resources.verwijder(geval.pad);
        } else {
            resources.vervang(geval.pad, geval.inhoud);
        }
        // A new folder for each case: a settings file left by an earlier run would spoil the last
        // check below.
        testing::TijdelijkeMap data;
        // The time limit ends the run if the check lets a broken file through, so the test then
        // fails on the exit code instead of hanging. The dummy driver does without a sound device.
        const auto uitvoer =
            testing::voerUit(testing::testBin() / "straatwaarde",
                             {"--headless", "--run-ms", "200", "--resources",
                              resources.dir().string(), "--data-dir", data.pad().string()},
                             {{"SDL_AUDIODRIVER", "dummy"}});
        // Exit code 2 belongs to broken assets; a wrong command line gives 64, as the CommandLine
        // test shows.
        EXPECT_EQ(uitvoer.code, 2) << uitvoer.fouten;
        EXPECT_NE(uitvoer.fouten.find(geval.pad), std::string::npos) << uitvoer.fouten;
        // Nothing was started: the check comes before the settings file.
        EXPECT_FALSE(std::filesystem::exists(data.pad() / "settings.xml"));
    }
}

TEST(Program, CommandLine) {
    // The text may come on either stream, since help and errors need not share one; the two are
    // joined before the search.
    struct Geval {
        std::vector<std::string> argumenten;
        int code;
        const char* tekst; // in the output
    };
    // Covers help, an unknown option, an address that is not HTTP, an option without its value and
    // a size with a width of zero. The case with the address is also given a short headless run,
    // so that it would end by itself if the address were accepted.
    const std::vector<Geval> gevallen{
        {{"--help"}, 0, "--server URL"},
        {{"--bestaat-niet"}, 64, "--bestaat-niet"},
        {{"--server", "ftp://x/api", "--headless", "--run-ms", "10"}, 64, "ftp://x/api"},
        {{"--server"}, 64, "server"},
        {{"--size", "0x10"}, 64, "size"},
    };
    for (const auto& geval : gevallen) {
        // Each case has at least one argument, so the first can serve as its name in a failure.
        SCOPED_TRACE(geval.argumenten[0]);
        const auto uitvoer =
            testing::voerUit(testing::testBin() / "straatwaarde", geval.argumenten);
        EXPECT_EQ(uitvoer.code, geval.code) << uitvoer.fouten;
        EXPECT_NE((uitvoer.standaard + uitvoer.fouten).find(geval.tekst), std::string::npos)
            << uitvoer.standaard << uitvoer.fouten;
    }
}

TEST(Program, AHeadlessRunEndsCleanlyAfterRunMs) {
    testing::TijdelijkeMap data;
    // The address is on the machine itself, so the run does not depend on an outside server. It
    // uses the program's own resources, as no folder is given.
    const auto uitvoer =
        testing::voerUit(testing::testBin() / "straatwaarde",
                         {"--headless", "--run-ms", "1000", "--data-dir", data.pad().string(),
                          "--server", "http://127.0.0.1:9/api"},
                         {{"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(uitvoer.code, 0) << uitvoer.fouten;
    // The counterpart of the asset test: once the check has passed, start-up does write the
    // settings file, and into the folder given.
    EXPECT_TRUE(std::filesystem::exists(data.pad() / "settings.xml"));
}

} // namespace
} // namespace sw::client
