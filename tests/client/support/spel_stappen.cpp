/*
 * Plays the game screen by touching places worked out from the screen size and the game's layout
 * tables, then running frames until the game's own state shows that the step took effect. A touch
 * is only queued, so nothing changes before the next frame. The steps that can fail return false
 * when the expected state stays away; the settling wait reports nothing. Requests to the server go
 * out through the game's own channel and are answered while the same frames run.
 */
#include "support/spel_stappen.hpp"

#include "app.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/kaart.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "support/front_stappen.hpp"
#include "widgets/numpad.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace sw::client::testing {

namespace {

// All four must hold in the same frame: an answered request may still leave a marker moving or a
// tween running.
bool rustig(TestSpel& spel) {
    const SpelStaat& s = spelStaat();
    return netStaat().http->inFlight() == 0 && !s.markerOnTheMove && !s.verplaatsOnderweg &&
           spel.engine().tweens().runningCount() == 0;
}

} // namespace

// The option is written after the tap because tikOp runs a frame, and in that frame New game sets
// its own value. Returns false only when the game screen does not show within the default 10 s.
bool startSpel(TestSpel& spel, bool doorgaan) {
    spel.tikOp(doorgaan ? "hoofdmenu_doorgaan" : "hoofdmenu_nieuwspel");
    // New game has just asked for the tour; these games are played without it.
    spel.spel().settings.writeOptions("introduction", "yes");
    if (!spel.draaiTotDat([] { return gameScreenStaat().getoond; })) return false;
    // The map fades in 250 ms after the build, over 500 ms; the logo takes 1000 ms.
    spel.draaiVoor(1100);
    wachtTotRust(spel);
    return true;
}

// Gives up silently after 30 s of loop time, so a caller that depends on the settled state has to
// check it.
void wachtTotRust(TestSpel& spel) {
    // Touches and keys given just before are delivered in the next frame.
    spel.frame();
    spel.draaiTotDat([&] { return rustig(spel); }, 30'000);
}

// Districts count from 1 and the table from 0. District 0 would turn into a huge index.
Vec2 wijkPlek(int wijk) {
    const Wijk& w = plaatsen[static_cast<std::size_t>(wijk - 1)];
    return kaartFractie(w.markerX, w.markerY);
}

Vec2 statusStrook(const TestSpel& spel) {
    // Between the strip's windows, on the parked background.
    return {0.05f * spel.w(), 0.3f * spel.h()};
}

Vec2 marktStrook(const TestSpel& spel) {
    return {0.97f * spel.w(), 0.15f * spel.h()};
}

// The rows are a sixteenth of the height apart. At 1280x720 drug 1 is at x = 640 + 40 + 204.8 =
// 884.8 and y = 4/16 * 720 = 180; drug 2 is at y = 225.
Vec2 koopKnop(const TestSpel& spel, int drug) {
    return {0.5f * spel.w() + 40.0f + 0.16f * spel.w(),
            (static_cast<float>(drug) + 3.0f) / 16.0f * spel.h()};
}

Vec2 verkoopKnop(const TestSpel& spel, int drug) {
    return {0.5f * spel.w() + 40.0f + 0.415f * spel.w(),
            (static_cast<float>(drug) + 3.0f) / 16.0f * spel.h()};
}

// Finds the label through the key's index, which counts from 1, and places it relative to the
// screen's centre in steps of numpWH. An unknown label marks the test as failed but does not stop
// it: the caller goes on with a default position.
Vec2 numpadToetsPlek(TestSpel& spel, const std::string& label) {
    const auto& tekens = spel.spel().constanten.toetsenbordTekens;
    for (const ToetsPlek& plek : keyLoc()) {
        if (tekens[static_cast<std::size_t>(plek.index - 1)] != label) continue;
        const float pitch = spel.spel().constanten.numpWH;
        return {spel.w() / 2.0f + plek.kolom * pitch, spel.h() / 2.0f + plek.rij * pitch};
    }
    ADD_FAILURE() << "no keypad key " << label;
    return {};
}

// Each key gets its own frame, so the keypad handles it before the next one is touched. The keypad
// has to be up one frame after the buy button.
bool koopMetToetsen(TestSpel& spel, int drug, std::initializer_list<const char*> toetsen) {
    const Vec2 koop = koopKnop(spel, drug);
    spel.tik(koop.x, koop.y);
    spel.frame();
    if (!spel.spel().hoofd.numpadAan) return false;
    for (const char* toets : toetsen) {
        const Vec2 plek = numpadToetsPlek(spel, toets);
        spel.tik(plek.x, plek.y);
        spel.frame();
    }
    return true;
}

// Reads the prices from the texts on the market's rows, so a row whose text is no positive number
// is skipped. It returns the first match in row order, not the cheapest.
int betaalbareDrug() {
    for (int i = 1; i <= aantalDrugs; ++i) {
        const auto prijs = leesGetal(marktStaat().rijen[i - 1].prijs->text());
        if (prijs && *prijs > 0 && *prijs <= spelStaat().geldContant) return i;
    }
    return 0;
}

Vec2 vervoerKnop(const TestSpel& spel, int positie) {
    return {static_cast<float>(positie) * 1.1f * spel.w() / 17.0f, 4.0f / 16.0f * spel.h()};
}

// The question has to be on the screen one frame after the touch; there is no longer wait for it.
bool neemVervoer(TestSpel& spel, int positie) {
    if (!openStatusPaneel(spel)) return false;
    const Vec2 knop = vervoerKnop(spel, positie);
    spel.tik(knop.x, knop.y);
    spel.frame();
    if (!spel.alertOpen()) return false;
    kiesInAlert(spel, spel.t("alert_ja"));
    return true;
}

// Expects a closed panel. With the flag already set the wait ends before any frame, and the touch
// stays queued for the next one.
bool openStatusPaneel(TestSpel& spel) {
    const Vec2 p = statusStrook(spel);
    spel.tik(p.x, p.y);
    return spel.draaiTotDat([] { return spelStaat().menuLinksOpen; }, 2000);
}

bool sluitStatusPaneel(TestSpel& spel) {
    const auto& knop = paneelStaat().sluitKnop;
    if (!knop) return false;
    spel.tik(knop->x(), knop->y());
    return spel.draaiTotDat([] { return !spelStaat().menuLinksOpen; }, 2000);
}

bool openMarkt(TestSpel& spel) {
    const Vec2 p = marktStrook(spel);
    spel.tik(p.x, p.y);
    return spel.draaiTotDat([] { return spelStaat().menuRechtsOpen; }, 2000);
}

bool sluitMarkt(TestSpel& spel) {
    // The close button sits at the open panel's top left.
    const float zijde = spel.h() / 12.0f;
    // At 1280x720 a side is 60, which gives x = 640 + 40 + 45 = 725 and y = 45.
    spel.tik(0.5f * spel.w() + 40.0f + 0.75f * zijde, 0.75f * zijde);
    return spel.draaiTotDat([] { return !spelStaat().menuRechtsOpen; }, 2000);
}

// Seeing the trip under way first proves that the touch started it; the place alone would already
// match if the player stood there. No other trip may be moving at the call, or the first wait ends
// at once.
bool reisNaar(TestSpel& spel, int wijk) {
    const Vec2 p = wijkPlek(wijk);
    spel.tik(p.x, p.y);
    if (!spel.draaiTotDat([] { return spelStaat().verplaatsOnderweg; }, 2000)) return false;
    if (!spel.draaiTotDat([wijk] { return spelStaat().plaats == wijk; }, 30'000)) return false;
    wachtTotRust(spel);
    return true;
}

std::optional<net::XmlElement> serverStatus(TestSpel& spel) {
    return vraagServer(spel, {{"actie", "status"}});
}

std::optional<net::XmlElement> vraagServer(TestSpel& spel, Verzoek verzoek) {
    // Shared with the handlers, which may outlive a wait that gives up.
    struct Antwoord {
        // Stays empty when the request fails as well as when the wait runs out, so the caller
        // cannot tell the two apart.
        std::optional<net::XmlElement> root;
        bool klaar = false;
    };
    auto antwoord = std::make_shared<Antwoord>();
    askServer(
        std::move(verzoek),
        [antwoord](const net::XmlElement& root) {
            antwoord->root = root;
            antwoord->klaar = true;
        },
        [antwoord](const net::XmlElement*, const std::string&) { antwoord->klaar = true; });
    spel.draaiTotDat([&] { return antwoord->klaar; }, 10'000);
    return antwoord->root;
}

} // namespace sw::client::testing
