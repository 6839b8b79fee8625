#pragma once

// The wait clock: a turning clock at the bottom of the screen while an answer of the server is
// awaited. It does not count: any number of shows is undone by one close, and a close without
// a show does nothing. It catches no touches and blocks nothing.

#include "display/image.hpp"
#include "time/frame_handlers.hpp"

#include <memory>

namespace sw::client {

// The clock while it is shown (wachtKlokAan itself is app-wide: app().hoofd.wachtKlokAan).
struct WachtklokStaat {
    std::shared_ptr<Image> wachtKlok;
    FrameHandlerId roteerHandler;
};

WachtklokStaat& wachtklokStaat();

// Shows "images/klok.png", a square H/6 on a side, centred horizontally with its centre one
// side above the bottom edge, turned by roteer every frame. Does nothing while it is shown.
void showWachtklok();
// Removes the clock and its per-frame handler. Does nothing while it is hidden.
void closeWachtklok();
// The per-frame handler: 10 degrees a frame, back to 0 on reaching 360 (one turn in 1.2 s).
void roteer(const FrameEvent& event);

} // namespace sw::client
