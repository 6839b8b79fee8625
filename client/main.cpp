// straatwaarde: the game. Parses the command line, then runs the engine with the game's
// start-up; see --help.

#include "app/options.hpp"
#include "opstart.hpp"
#include "sdl/run.hpp"
#include "widgets/alert.hpp"

#include <iostream>
#include <memory>
#include <vector>

namespace {

// The game's own options beside the engine's.
const std::vector<sw::ExtraOption> spelOpties{
    {"server", "URL", "the game server's endpoint (overrides the built-in one)"}};

bool isWebAdres(const std::string& adres) {
    return adres.rfind("http://", 0) == 0 || adres.rfind("https://", 0) == 0;
}

} // namespace

int main(int argc, char** argv) {
    sw::ParsedOptions opties = sw::parseRunOptions(argc, argv, spelOpties);
    const std::string naam = opties.run.appName;
    if (opties.help) {
        std::cout << sw::helpText(naam, spelOpties);
        return 0;
    }
    if (opties.error.empty() && opties.extra.count("server") != 0 &&
        !isWebAdres(opties.extra.at("server"))) {
        opties.error = "--server wants an http:// or https:// address, not '" +
                       opties.extra.at("server") + "'";
    }
    if (!opties.error.empty()) {
        std::cerr << naam << ": " << opties.error << "\n\n" << sw::helpText(naam, spelOpties);
        return 64;
    }

    sw::client::AppConfig config = sw::client::standaardConfig();
    if (opties.extra.count("server") != 0) config.callAdres = opties.extra.at("server");
    // The game's data folder, shared with the local game server: ~/.local/share/straatwaarde/.
    opties.run.windowTitle = "Straatwaarde";
    opties.run.documentsName = "straatwaarde";
    // The process ends with the run: it need not wait for the sound device to close.
    opties.run.processEndsAfterRun = sw::fastProcessEndAllowed;

    // The game lives as long as the run: run() ends the engine first, and the App does not
    // touch the engine once it is gone. In a browser the run outlives main(), which it leaves
    // for good once the page's frames have begun.
    static std::unique_ptr<sw::client::App> spel;
    const int code = sw::run(opties.run, [&](sw::Engine& engine) {
        // Where the system has no message box, the game shows its stop alerts itself.
        sw::client::vervangSysteemAlerts(engine.platform());
        spel = sw::client::startSpel(engine, config);
    });
    spel.reset();
    if (opties.run.processEndsAfterRun) sw::endProcess(code);
    return code;
}
