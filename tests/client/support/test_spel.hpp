#pragma once

// A started game on a fresh engine with a recording platform, driven frame by frame the way
// the headless loop drives it: frames at round(n * 1000 / 30) ms of a virtual clock, which
// stands still while a request is in flight.
//
// The screen helpers find things the way a player does: by the text on the screen, and the
// keys of the on-screen keyboard by where the layout puts them.

#include "app.hpp"
#include "app/engine.hpp"
#include "app/recording_platform.hpp"
#include "display/text.hpp"
#include "headless/virtual_clock.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sw::client::testing {

// The build's resource folder and program folder.
std::filesystem::path testResources();
std::filesystem::path testBin();

// A fresh directory under the system's temporary folder, removed with its contents.
class TijdelijkeMap {
  public:
    TijdelijkeMap();
    ~TijdelijkeMap();
    TijdelijkeMap(const TijdelijkeMap&) = delete;
    TijdelijkeMap& operator=(const TijdelijkeMap&) = delete;
    const std::filesystem::path& pad() const { return pad_; }

  private:
    std::filesystem::path pad_;
};

struct SpelOpties {
    int breedte = 1280;
    int hoogte = 720;
    // A port nobody listens on, for tests that send nothing.
    std::string callAdres = "http://127.0.0.1:9/api";
    // "" starts no scene; "scn_login" saves the front tests the 7.5 s of the splash.
    std::string eersteScene;
    bool assets = false;
    // What the system locale says.
    std::string taal = "en";
    // The answer of the native alert: 0 is its "Ok".
    int alertAntwoord = 0;
    // The documents folder, which must exist; one the test keeps lets a second launch find
    // the settings of the first. Empty: a fresh folder of the game's own, removed with it.
    std::filesystem::path documenten;
};

class TestSpel {
  public:
    explicit TestSpel(SpelOpties opties = {});
    ~TestSpel();
    TestSpel(const TestSpel&) = delete;
    TestSpel& operator=(const TestSpel&) = delete;

    Engine& engine() { return *engine_; }
    RecordingPlatform& platform() { return *platform_; }
    App& spel() { return *app_; }
    const std::filesystem::path& documenten() const { return documenten_; }
    // What the game wrote to its debug console.
    std::string debug() const { return debug_.str(); }
    // The app's time, and the loop's (which runs on while the app is in the background).
    Ms nu() const { return engine_->now(); }
    Ms lusTijd() const { return VirtualClock::frameTime(klok_.frame()); }
    float w() const { return static_cast<float>(engine_->screenWidth()); }
    float h() const { return static_cast<float>(engine_->screenHeight()); }

    // One frame of the headless loop: first waits (clock still) while a request is in flight,
    // then steps the next frame.
    void frame();
    // Frames until the app's clock reaches `tijd` (not in the background).
    void draaiTot(Ms tijd);
    void draaiVoor(Ms duur) { draaiTot(nu() + duur); }
    // Frames until `klaar` holds; false when `grens` ms of the loop's time passed first.
    bool draaiTotDat(const std::function<bool()>& klaar, Ms grens = 10'000);

    // A touch that begins and ends at (x, y), delivered in the next frame.
    void tik(float x, float y);
    void raakAan(float x, float y);
    void laatLos(float x, float y);
    // A hardware key going down and up, delivered in the next frame: the phone's "back",
    // "volumeUp", "volumeDown", or a computer's key by SDL's name ("Escape", "Backspace",
    // "Return", "Tab").
    void toets(const std::string& naam);
    // Text typed on a computer's keyboard, delivered in the next frame.
    void typEcht(const std::string& tekst);

    // --- the screen ----------------------------------------------------------------------
    // The visible texts that read `tekst`, in draw order.
    std::vector<std::shared_ptr<Text>> teksten(const std::string& tekst) const;
    bool toont(const std::string& tekst) const { return !teksten(tekst).empty(); }
    // The key's text of `lang`.
    std::string t(const std::string& sleutel) const;
    bool toontSleutel(const std::string& sleutel) const { return toont(t(sleutel)); }
    // Taps the centre of the topmost visible text that reads `tekst` and runs a frame; fails
    // the test when there is none.
    void tikOpTekst(const std::string& tekst);
    void tikOp(const std::string& sleutel) { tikOpTekst(t(sleutel)); }
    // Runs frames until the text shows; false when it did not within `grens` ms.
    bool wachtOpTekst(const std::string& tekst, Ms grens = 10'000);
    bool wachtOp(const std::string& sleutel, Ms grens = 10'000) {
        return wachtOpTekst(t(sleutel), grens);
    }
    // Whether an in-game alert is on the screen (its box is there).
    bool alertOpen() const;
    // The visible images of a resource path.
    std::vector<std::shared_ptr<Object>> beelden(const std::string& pad) const;

    // --- the keyboard --------------------------------------------------------------------
    // The centre of a key, from the keyboard's layout (in units of 0.07 W and rows at
    // 0.65, 0.75, 0.85 and 0.95 H).
    Vec2 toetsPlek(const std::string& label) const;
    void tikToets(const std::string& label);
    // Types `tekst` key by key, with Shift where the capitals setting differs from the
    // character; a space is "Spatie". Runs a frame after every key.
    void typ(const std::string& tekst);
    // The field frames of the login form and their centres (row 0.3 H or 0.45 H).
    Vec2 naamVeld() const { return {0.725f * w(), 0.3f * h() + 0.5f * w() / 16.0f}; }
    Vec2 wachtwoordVeld() const { return {0.725f * w(), 0.45f * h() + 0.5f * w() / 16.0f}; }
    // The form's confirm and cancel buttons.
    Vec2 bevestigKnop() const { return {0.3f * w(), 0.7f * h()}; }
    Vec2 annuleerKnop() const { return {0.7f * w(), 0.7f * h()}; }

  private:
    void wachtOpNet();

    // Declared first so the folder outlives the game that writes into it.
    std::optional<TijdelijkeMap> eigenMap_;
    std::filesystem::path documenten_;
    RecordingPlatform* platform_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::ostringstream debug_;
    VirtualClock klok_;
    std::unique_ptr<App> app_;
};

// The leaf objects of the stage in draw order (groups left out), as the dump lists them.
std::vector<std::shared_ptr<Object>> bladeren(const Group& groep);
// The leaves that are images of this resource path, shown or not.
std::vector<std::shared_ptr<Object>> beeldenVan(const Group& groep, const std::string& pad);

// The centre of a key of the on-screen keyboard on a screen w x h.
Vec2 toetsPlek(const std::string& label, float w, float h);

} // namespace sw::client::testing
