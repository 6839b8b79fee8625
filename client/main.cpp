// straatwaarde: the game. Parses the command line, then runs the engine with the game's
// start-up; see --help.

#include "app.hpp"
#include "app/options.hpp"
#include "app/run.hpp"

#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    // --server URL is one of the engine's own options; it overrides the build's callAdres.
    const sw::ParsedOptions opties = sw::parseRunOptions(argc, argv);
    const std::string& naam = opties.run.appName;
    if (opties.help) {
        std::cout << sw::helpText(naam);
        return 0;
    }
    if (!opties.error.empty()) {
        std::cerr << naam << ": " << opties.error << "\n\n" << sw::helpText(naam);
        return 64;
    }

    sw::client::AppConfig config = sw::client::standaardConfig();
    if (!opties.run.serverUrl.empty()) config.callAdres = opties.run.serverUrl;

    // The game lives as long as the run: run() ends the engine first, and the App does not
    // touch the engine once it is gone.
    std::unique_ptr<sw::client::App> spel;
    const int code = sw::run(opties.run, [&](sw::Engine& engine) {
        spel = std::make_unique<sw::client::App>(engine, config);
    });
    spel.reset();
    return code;
}
