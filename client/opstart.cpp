#include "opstart.hpp"

#include "keys.hpp"
#include "net.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/tutorial/poort.hpp"
#include "scn_login.hpp"
#include "scn_menu.hpp"
#include "scn_splash.hpp"

namespace sw::client {

std::unique_ptr<App> startSpel(Engine& engine, AppConfig config) {
    auto spel = std::make_unique<App>(engine, std::move(config));
    // The tour behind the controls' gate.
    zetTourPoort(tourPoort());
    try {
        // 7. The hardware keys.
        engine.setKeyHandler(onKeyEvent);
        // The app's trips to the background and back (a phone's home key, a minimised window).
        engine.setLifecycleHandler(onLevensloop);

        // 8. The scenes, and on to the first.
        engine.addScene("scn_splash", scnSplash);
        engine.addScene("scn_login", scnLogin);
        engine.addScene("scn_menu", scnMenu);
        engine.addScene("scn_gamescreen", scnGamescreen);
        if (!spel->config.eersteScene.empty()) engine.gotoScene(spel->config.eersteScene);
    } catch (...) {
        // A scene that cannot load its images: the engine keeps nothing of this game.
        sluitVerbinding(engine);
        engine.setKeyHandler({});
        engine.setLifecycleHandler({});
        throw;
    }
    return spel;
}

} // namespace sw::client
