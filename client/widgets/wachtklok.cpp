/*
 * Shows, turns and removes one image, with the app-wide flag wachtKlokAan deciding whether a show
 * or a close has anything to do. Showing creates the image and attaches roteer to the engine's
 * frames; closing undoes both.
 */
#include "widgets/wachtklok.hpp"

#include "app.hpp"
#include "display/factory.hpp"

namespace sw::client {

WachtklokStaat& wachtklokStaat() {
    return app().state<WachtklokStaat>();
}

void showWachtklok() {
    App& a = app();
    WachtklokStaat& w = wachtklokStaat();
    if (a.hoofd.wachtKlokAan) return;
    const float zijde = a.scherm.screenH / 6.0f;
    // On a screen 720 high the side is 120 and the centre lies at y 600, which leaves 60 free
    // below the square.
    w.wachtKlok = newImage(laag(Laag::wachtklok), "images/klok.png", a.scherm.screenW / 2.0f,
                           a.scherm.screenH - zijde, zijde, zijde);
    // The handler is attached only while the clock is shown.
    w.roteerHandler = a.engine.addFrameHandler(roteer);
    a.hoofd.wachtKlokAan = true;
}

void closeWachtklok() {
    App& a = app();
    WachtklokStaat& w = wachtklokStaat();
    if (!a.hoofd.wachtKlokAan) return;
    a.engine.removeFrameHandler(w.roteerHandler);
    w.roteerHandler = {};
    if (w.wachtKlok) w.wachtKlok->removeSelf();
    w.wachtKlok.reset();
    a.hoofd.wachtKlokAan = false;
}

void roteer(const FrameEvent& /*event*/) {
    WachtklokStaat& w = wachtklokStaat();
    if (!w.wachtKlok) return;
    float hoek = w.wachtKlok->rotation() + 10.0f;
    // 350 + 10 reaches 360 and becomes 0, so a turn takes 36 frames.
    if (hoek >= 360.0f) hoek = 0.0f;
    w.wachtKlok->setRotation(hoek);
}

} // namespace sw::client
