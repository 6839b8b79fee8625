#include "app.hpp"

#include "assets.hpp"
#include "build_settings.hpp"
#include "drugs.hpp"
#include "net.hpp"
#include "widgets/knoppen.hpp"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace sw::client {

namespace {

// The app of this start; set while an App exists.
App* lopendeApp = nullptr;

std::ostream& debugStroom(const AppConfig& config) {
    return config.debugLog ? *config.debugLog : std::cerr;
}

bool controleer(Platform& platform, const AppConfig& config) {
    if (config.controleerAssets) controleerAssets(platform);
    return config.controleerAssets;
}

} // namespace

AppConfig standaardConfig() {
    AppConfig config;
    config.callAdres = build::callAdres;
    return config;
}

App::Registratie::Registratie(App* app) {
    if (lopendeApp) throw std::logic_error("an app is already running");
    lopendeApp = app;
}

App::Registratie::~Registratie() {
    lopendeApp = nullptr;
}

// Start-up. The members above come first: the asset check, then the language and the texts
// (langCode and lang), then the settings with their defaults and the file.
App::App(Engine& engineRef, AppConfig configuratie)
    : registratie_(this), engine(engineRef), config(std::move(configuratie)),
      debug(debugStroom(config)), assetsGecontroleerd_(controleer(engine.platform(), config)),
      langCode(kiesLangCode(engine.platform().preferredLanguage())),
      lang(maakLang(langCode, debug)), settings(engine.platform().documentsDir(), debug) {
    // 1. The status bar: a desktop window has none, and the phone build hides it in its
    //    window flags; nothing to do here.
    // 2. The language was chosen above.
    // 3. Defaults, then the file (the Settings constructor read or created it).
    hoofd.hoofdmenuGeladen = false;
    hoofd.introStap = 0;

    // 4. The screen, the shared variables and the constants.
    scherm.screenW = static_cast<float>(engine.screenWidth());
    scherm.screenH = static_cast<float>(engine.screenHeight());
    scherm.screenMargin = 0.0f;
    constanten.callAdres =
        config.callAdres.empty() ? std::string(build::callAdres) : config.callAdres;
    constanten.gratis = build::gratis;
    constanten.storeAddressFull = build::storeAddressFull;
    constanten.storeAddress = constanten.gratis == 1 ? std::string(build::storeAddressGratis)
                                                     : constanten.storeAddressFull;
    constanten.keybWH = scherm.screenW / 16.0f;
    // The keypad's pitch is a sixteenth of the width, but no more than a ninth of the height,
    // so its five rows stay inside its box on phones wider than 16:9.
    constanten.numpWH = std::min(scherm.screenW / 16.0f, scherm.screenH / 9.0f);
    constanten.settingsFile = std::string(settingsFile);
    constanten.drugsNamen = maakDrugsNamen(lang);

    // 5. The music is opened now (decoded as it plays, so the start does not wait for it)
    //    and starts from the main menu.
    constanten.muziekje = engine.platform().audio().loadStream("vervelend.mp3");

    // 6. The button sheets.
    knoppen = snijKnoppen();

    // The stage's layers, lowest first, and the request channel. The keys and the scenes
    // come next, in startSpel (opstart.hpp).
    lagen = maakLagen(engine);
    openVerbinding(engine, config.http);
}

App::~App() = default;

App& app() {
    if (!lopendeApp) throw std::logic_error("the game is not running");
    return *lopendeApp;
}

bool appLoopt() {
    return lopendeApp != nullptr;
}

void verlaatApp(int exitCode) {
    app().engine.requestQuit(exitCode);
}

} // namespace sw::client
