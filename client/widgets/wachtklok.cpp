#include "widgets/wachtklok.hpp"

#include "app.hpp"
#include "display/factory.hpp"

namespace sw::client {

void showWachtklok() {
    App& a = app();
    Widgets& w = a.widgets;
    if (w.wachtKlokAan) return;
    const float zijde = a.scherm.screenH / 6.0f;
    w.wachtKlok = newImage(a.engine.stage(), "images/klok.png", a.scherm.screenW / 2.0f,
                           a.scherm.screenH - zijde, zijde, zijde);
    // The handler is attached only while the clock is shown.
    w.roteerHandler = a.engine.addFrameHandler(roteer);
    w.wachtKlokAan = true;
}

void closeWachtklok() {
    App& a = app();
    Widgets& w = a.widgets;
    if (!w.wachtKlokAan) return;
    a.engine.removeFrameHandler(w.roteerHandler);
    w.roteerHandler = {};
    if (w.wachtKlok) w.wachtKlok->removeSelf();
    w.wachtKlok.reset();
    w.wachtKlokAan = false;
}

void roteer(const FrameEvent& /*event*/) {
    Widgets& w = app().widgets;
    if (!w.wachtKlok) return;
    float hoek = w.wachtKlok->rotation() + 10.0f;
    if (hoek >= 360.0f) hoek = 0.0f;
    w.wachtKlok->setRotation(hoek);
}

} // namespace sw::client
