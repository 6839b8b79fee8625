#pragma once

// One launch of the game for the front-scene tests: a fresh engine with a recording platform
// whose documents folder the test chooses, so a second launch finds the settings of the first.
// Frames run as in the headless loop: round(n * 1000 / 30) ms of a virtual clock that stands
// still while a request is in flight.
//
// The helpers find things the way a player does: by the text on the screen, and the keys of the
// on-screen keyboard by where the layout puts them.

#include "app.hpp"
#include "app/engine.hpp"
#include "app/recording_platform.hpp"
#include "display/text.hpp"
#include "headless/virtual_clock.hpp"
#include "net/xml_tree.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sw::client::testing {

struct FrontOpties {
    std::string callAdres = "http://127.0.0.1:9/api";
    // The documents folder; it must exist.
    std::filesystem::path documenten;
    std::string taal = "en";
    // "scn_splash" for the whole road; the login scene saves the 7.5 s of the splash.
    std::string eersteScene = "scn_login";
    int breedte = 1280;
    int hoogte = 720;
};

class FrontSpel {
  public:
    explicit FrontSpel(FrontOpties opties);
    ~FrontSpel();
    FrontSpel(const FrontSpel&) = delete;
    FrontSpel& operator=(const FrontSpel&) = delete;

    Engine& engine() { return *engine_; }
    RecordingPlatform& platform() { return *platform_; }
    App& spel() { return *app_; }
    std::string debug() const { return debug_.str(); }
    Ms nu() const { return engine_->now(); }
    float w() const { return static_cast<float>(engine_->screenWidth()); }
    float h() const { return static_cast<float>(engine_->screenHeight()); }

    void frame();
    void draaiVoor(Ms duur);
    // Frames until `klaar` holds; false when `grens` ms of app time passed first.
    bool draaiTotDat(const std::function<bool()>& klaar, Ms grens = 10'000);

    void tik(float x, float y);
    void raakAan(float x, float y);
    void laatLos(float x, float y);
    void toets(const std::string& naam);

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
    // The field frames of the form and their centres (row 0.3 H or 0.45 H).
    Vec2 naamVeld() const { return {0.725f * w(), 0.3f * h() + 0.5f * w() / 16.0f}; }
    Vec2 wachtwoordVeld() const { return {0.725f * w(), 0.45f * h() + 0.5f * w() / 16.0f}; }
    // The form's confirm and cancel buttons.
    Vec2 bevestigKnop() const { return {0.3f * w(), 0.7f * h()}; }
    Vec2 annuleerKnop() const { return {0.7f * w(), 0.7f * h()}; }

  private:
    void wachtOpNet();

    RecordingPlatform* platform_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::ostringstream debug_;
    VirtualClock klok_;
    std::unique_ptr<App> app_;
};

// The centre of a key of the on-screen keyboard on a screen w x h.
Vec2 toetsPlek(const std::string& label, float w, float h);

// The settings file as key to value, read back from disk.
std::optional<std::string> leesInstelling(const std::filesystem::path& documenten,
                                          const std::string& sleutel);
// Writes these entries into the settings file, over what it holds (or over the defaults when
// there is none), as a person editing it would.
void schrijfInstellingen(const std::filesystem::path& documenten,
                         const std::vector<std::pair<std::string, std::string>>& waarden);

} // namespace sw::client::testing
