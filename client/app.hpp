#pragma once

// The running game: the engine it runs on, the texts, the settings and every app-level shared
// variable, grouped per module. startSpel (opstart.hpp) makes it and adds the keys and the
// scenes; destroying it ends the game. Each start builds every value afresh, so a test never
// sees another test's state. This file includes no scene: the modules stand on it.
//
// The game is plain procedures over this shared state; they reach it through app():
//
//     if (app().hoofd.alertActief) return;
//     app().hoofd.huidigePagina = "menu";
//     auto tekst = app().lang.tekst("alert_ok");
//
// A module added later keeps its own variables in a struct of its own (default member
// initialisers give the start values) and reaches them with app().state<ThatStruct>(); the
// first call of a start creates it.

#include "app/audio.hpp"
#include "app/engine.hpp"
#include "lagen.hpp"
#include "net/http_client.hpp"
#include "settings.hpp"
#include "translations.hpp"
#include "widgets/knoppen.hpp"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace sw::client {

// How this start differs from the built-in one.
struct AppConfig {
    // The game server's endpoint: the build's callAdres, or --server.
    std::string callAdres;
    // The scene startSpel goes to; "" goes nowhere (tests of single widgets).
    std::string eersteScene = "scn_splash";
    // Check every file of the resource folder's manifest.txt before anything is shown.
    bool controleerAssets = true;
    // The debug console ("Network error!", "Something went wrong"); nullptr = standard error.
    std::ostream* debugLog = nullptr;
    net::HttpClientOptions http;
};

// The default configuration: the endpoint of the build.
AppConfig standaardConfig();

// The screen as the display reports it at start-up.
struct Scherm {
    float screenW = 0.0f;
    float screenH = 0.0f;
    // The keyboard adds it to the bottom edge of its background.
    float screenMargin = 0.0f;
};

// The app-level variables that the front scenes, the widgets and the game screen share.
struct Hoofd {
    // "start", "login", "menu" or "gamescreen"; only the hardware key handler reads it.
    std::string huidigePagina = "start";
    bool hoofdmenuGeladen = false;
    bool gameScreenGeladen = false;
    // The tutorial's step; 0 = no tutorial running.
    int introStap = 0;
    bool keyboardActive = false;
    bool numpadAan = false;
    // An in-game alert is open, and for 200 ms after it closed (widgets/alert.hpp).
    bool alertActief = false;
    bool wachtKlokAan = false;
    // Game controls act only while it is true; every overlay that takes over the game screen
    // clears it while it is open.
    bool actiesMogelijk = true;
};

// The constants that start-up sets.
struct Constanten {
    std::string versie = "1.13";
    std::string versieTekst = "1.1.3";
    std::string callAdres;
    // 1 for the free edition.
    int gratis = 1;
    // This edition's store page (the free one's when gratis is 1) and the full edition's.
    std::string storeAddress;
    std::string storeAddressFull;
    std::string settingsFile = "settings.xml";
    // Height of the login screens' input frames and the keypad's grid unit: screenW / 16.
    float keybWH = 0.0f;
    float numpWH = 0.0f;
    // The keypad's key images, "images/knoppen/<name>.png"; entry i (from 1) is index i - 1.
    std::vector<std::string> toetsenbordTekens{
        "0",         "1",      "2",  "3",         "4",  "5", "6", "7", "8", "9", //
        "q",         "w",      "e",  "r",         "t",  "y", "u", "i", "o", "p", //
        "a",         "s",      "d",  "f",         "g",  "h", "j", "k", "l",      //
        "z",         "x",      "c",  "v",         "b",  "n", "m",                //
        "backspace", "spatie", "ok", "annuleren", "max"};
    // The eleven drug names in the language of this start; drug n is entry n - 1.
    std::vector<std::string> drugsNamen;
    // The six transport names in the language of this start; set when the game screen loads.
    std::vector<std::string> vervoerNamen;
    std::string eigenFont = "grimdale";
    std::string digitFont = "digit";
    std::string typewriterFont = "myunderwood";
    // The background music "vervelend.mp3", loaded whole; it plays from the main menu on.
    SoundId muziekje = 0;
};

class App {
    // Makes app() answer while the App exists; the first member, so it holds during start-up.
    struct Registratie {
        explicit Registratie(App* app);
        ~Registratie();
        Registratie(const Registratie&) = delete;
        Registratie& operator=(const Registratie&) = delete;
    };

  public:
    // The shared part of the start-up: checks the assets, chooses the language, loads the
    // settings, sets every shared variable and constant, loads the music, cuts the button
    // sheets and opens the request channel. Throws AssetError for a missing or unreadable
    // asset. startSpel (opstart.hpp) builds the whole game on it.
    //
    // The engine must outlive the App, and must not run another frame once the App is gone.
    // The destructor does not touch the engine (in a real run the engine goes first).
    App(Engine& engine, AppConfig config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

  private:
    Registratie registratie_;

  public:
    Engine& engine;
    const AppConfig config;
    // The debug console.
    std::ostream& debug;

  private:
    // Runs first of all, so a missing asset stops the start before anything else happens.
    bool assetsGecontroleerd_ = false;

  public:
    std::string langCode;
    Lang lang;
    Settings settings;
    Scherm scherm;
    Hoofd hoofd;
    Constanten constanten;
    Knoppen knoppen;
    // The stage's fixed layers (lagen.hpp).
    Lagen lagen;

    // The state of a module that keeps its own struct; created at its first use in a start.
    template <class T> T& state() {
        std::shared_ptr<void>& plek = modules_[std::type_index(typeid(T))];
        if (!plek) plek = std::make_shared<T>();
        return *static_cast<T*>(plek.get());
    }

  private:
    std::map<std::type_index, std::shared_ptr<void>> modules_;
};

// The running app. Throws std::logic_error when none runs.
App& app();
// Whether an app runs (app() may be called).
bool appLoopt();

// Shorthands.
inline Engine& engine() {
    return app().engine;
}
inline const Lang& lang() {
    return app().lang;
}
// The screen's size as the display reported it at start-up.
inline float schermW() {
    return app().scherm.screenW;
}
inline float schermH() {
    return app().scherm.screenH;
}

// Leaves the app: the run ends after the current frame.
void verlaatApp(int exitCode = 0);

} // namespace sw::client
