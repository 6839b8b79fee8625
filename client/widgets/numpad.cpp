/*
 * Shows a modal keypad and turns touches and typed keys into one amount for a caller's action.
 * showNumpad blocks the game's actions, stores the maximum and the action in the shared
 * NumpadStaat and builds a picture key for each entry of keyLoc. Touch and keyboard both pass the
 * tour's gate and end in toetsLos, which edits the display through numpadToets or closes the
 * keypad through killNumpad. The display's text is itself the amount being entered; "ok" or "max"
 * turns it into numpadNummer, which outlives the closing so that the action can read it.
 */
#include "widgets/numpad.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "getal.hpp"
#include "overlays.hpp"
#include "tourpoort.hpp"
#include "widgets/knop.hpp"

#include <algorithm>
#include <vector>

namespace sw::client {

namespace {

constexpr int toetsC = numpadToetsC;
constexpr int toetsOk = numpadToetsOk;
constexpr int toetsAnnuleren = numpadToetsAnnuleren;
constexpr int toetsMax = numpadToetsMax;

float pitch() {
    return app().constanten.numpWH;
}

Vec2 plekVan(float kolom, float rij) {
    return numpadPlek(kolom, rij);
}

// The key pictures are named for two widths, so a factor of 1.5 gives "knop1.5.png" and a factor
// of 1 gives "knop1.png".
std::string breedteNaam(float factor) {
    return factor > 1.0f ? "1.5" : "1";
}

// Whether a key acts now: the tour may hold it.
bool toetsActief(int index) {
    return tourLaat("numpad", index);
}

// The amount is read back from the shown text. Without a display, or with a text leesGetal cannot
// read, it is 0, which toetsLos takes as nothing to confirm.
long long displayWaarde() {
    const NumpadStaat& n = numpadStaat();
    return n.display ? leesGetal(n.display->text()).value_or(0) : 0;
}

void zetDisplay(const std::string& tekst) {
    NumpadStaat& n = numpadStaat();
    if (!n.display) return;
    n.display->setText(tekst);
    // Right-aligned: the right edge stays at 0.63 of the width.
    n.display->setPosition(0.63f * app().scherm.screenW, 0.2f * app().scherm.screenH);
}

void toetsLos(int index) {
    NumpadStaat& n = numpadStaat();
    // The digits (1-10) and "c" (32) lie below 39, so they edit the display and leave the keypad
    // open.
    if (index < toetsOk) {
        if (!n.display) return;
        zetDisplay(numpadToets(n.display->text(), index, n.maximum));
        tourMeld("numpad.cijfer", index);
        return;
    }
    if (index == toetsAnnuleren) {
        killNumpad();
        return;
    }
    // "ok" or "max": the action is taken before the keypad goes, which drops it.
    const std::function<void()> actie = n.actie;
    if (index == toetsOk) {
        // Read before killNumpad, which drops the display; read after it, the amount would be 0.
        n.numpadNummer = displayWaarde();
        killNumpad();
    } else {
        n.numpadNummer = n.maximum;
        killNumpad();
        tourMeld("numpad.max");
    }
    // The keypad is closed by now, so numpadAan is false and the action can open a keypad again.
    if (n.numpadNummer > 0 && actie) actie();
}

} // namespace

// Both axes use the same pitch. On a 1280 by 720 screen with a pitch of 80, (1.5, -1) becomes (640
// + 120, 360 - 80) = (760, 280).
Vec2 numpadPlek(float kolom, float rij) {
    const App& a = app();
    return {a.scherm.screenW / 2.0f + kolom * pitch(), a.scherm.screenH / 2.0f + rij * pitch()};
}

std::shared_ptr<const KeyListener> koppelNumpadToetsenbord(std::function<void(int index)> toets) {
    auto opToets = [toets](const KeyEvent& event) {
        const bool enter = event.name == "Return" || event.name == "Keypad Enter";
        const bool escape = event.name == "back" && event.key == "Escape";
        if (event.name != "Backspace" && !enter && !escape) return false;
        // Escape acts when it is released, as the back key does, so its release cannot reach
        // the back key once the keypad has closed; the others act at once.
        const KeyPhase wanneer = escape ? KeyPhase::up : KeyPhase::down;
        if (event.phase == wanneer && toets) {
            toets(event.name == "Backspace" ? toetsC : enter ? toetsOk : toetsAnnuleren);
        }
        // Taken in both phases, also the one that does nothing, so the press of Escape and the
        // release of Enter are not passed on as unhandled.
        return true;
    };
    auto opTekst = [toets](const TextEvent& event) {
        for (const char c : event.text) {
            // Index 1 is "0", so a typed 7 gives 1 + 7 = 8. Other characters are skipped, though
            // the text event still counts as handled.
            if (c >= '0' && c <= '9' && toets) toets(1 + (c - '0'));
        }
        return true;
    };
    return engine().input().addKeyListener({opToets, opTekst});
}

NumpadStaat& numpadStaat() {
    return app().state<NumpadStaat>();
}

// A digit's index is the digit plus one: {8, -1, 0, 1} is the "7", left of the centre. The index
// also picks the key's picture name in showNumpad, so a new key needs an entry in
// toetsenbordTekens too.
const std::vector<ToetsPlek>& keyLoc() {
    static const std::vector<ToetsPlek> plekken{{1, -1, 3, 1},
                                                {2, -1, 2, 1},
                                                {3, 0, 2, 1},
                                                {4, 1, 2, 1},
                                                {5, -1, 1, 1},
                                                {6, 0, 1, 1},
                                                {7, 1, 1, 1},
                                                {8, -1, 0, 1},
                                                {9, 0, 0, 1},
                                                {10, 1, 0, 1},
                                                {toetsC, 1, 3, 1},
                                                {toetsOk, 0, -1, 1.5f},
                                                {toetsAnnuleren, 1.5f, -1, 1.5f},
                                                {toetsMax, -1.5f, -1, 1.5f}};
    return plekken;
}

// Under a maximum of 250, "25" with index 8 makes "257", which becomes "250"; "c" then gives "25"
// again. A digit replaces a lone "0", so no leading zeros build up, and "c" on a single character
// gives "0".
std::string numpadToets(const std::string& display, int index, long long maximum) {
    // A negative maximum counts as 0, so the limit never puts a minus sign in the display.
    const long long grens = std::max(maximum, 0LL);
    if (index == toetsC) return display.size() > 1 ? display.substr(0, display.size() - 1) : "0";
    if (index < 1 || index > 10) return display;
    const char cijfer = static_cast<char>('0' + (index - 1));
    std::string nieuw = display == "0" ? std::string(1, cijfer) : display + cijfer;
    const auto waarde = leesGetal(nieuw);
    // A number too long to hold is past every maximum too.
    if (!waarde || *waarde > grens) nieuw = std::to_string(grens);
    return nieuw;
}

void showNumpad(std::function<void()> actie, long long maximum, int drugsnummer, long long prijs) {
    App& a = app();
    // A call while the keypad is open is dropped whole: the first caller's action, maximum and
    // drug stay in force.
    if (a.hoofd.numpadAan) return;
    a.hoofd.actiesMogelijk = false;
    a.hoofd.numpadAan = true;
    NumpadStaat& n = numpadStaat();
    // Cleared so that a cancelled keypad leaves 0 and not the amount of an earlier one.
    n.numpadNummer = 0;
    n.drugsNummer = drugsnummer;
    overlayOpen("numpad", killNumpad);

    n.maximum = maximum;
    n.actie = std::move(actie);
    // A key typed on the computer acts as the same key touched, by the same rules.
    n.echtToetsenbord = koppelNumpadToetsenbord([](int index) {
        // Touched keys get the gate through maakKnopActief; typed keys have no button, so it is
        // asked here.
        if (app().hoofd.numpadAan && toetsActief(index)) toetsLos(index);
    });
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;
    n.groep = newGroup(laag(Laag::overlays));
    Group& g = *n.groep;

    auto sluier = newRect(g, w / 2.0f, h / 2.0f, w, h);
    sluier->setFillColor(Color::rgb(0.25f, 0.25f, 0.25f));
    sluier->setAlpha(0.5f);
    // The veil holds every touch off the game screen beneath.
    sluier->setTouchListener([](const TouchEvent&) { return true; });
    auto box = newRoundedRect(g, w / 2.0f, h / 2.0f, 0.4f * w, 0.8f * h, 0.02f * h);
    box->setFillColor(Color::rgb(0.8f, 0.8f, 0.8f));
    auto schermpje = newRoundedRect(g, w / 2.0f, 0.2f * h, 0.3f * w, 0.1f * h, 0.01f * h);
    schermpje->setFillColor(Color::rgb(0.12f, 0.12f, 0.12f));

    TextStyle display;
    display.text = "0";
    display.font = a.constanten.digitFont;
    display.size = 0.1f * h;
    display.color = Color::white();
    // The panel behind ends at 0.5w + 0.15w = 0.65w, so a right edge at 0.63w leaves a margin of
    // 0.02w.
    n.display = a.engine.newText(g, display, 0.63f * w, 0.2f * h);
    n.display->setAnchor(1.0f, 0.5f);
    zetDisplay("0");

    // Drug numbers start at 1 and the names at 0, so drug 11 reads element 10. Raising the number
    // to at least 1 keeps the cast from wrapping to a huge index; a number past the list gives an
    // empty name.
    const std::size_t drug = static_cast<std::size_t>(std::max(drugsnummer, 1) - 1);
    TextStyle uitleg;
    uitleg.text = a.lang.tekst(
        "numpad_tekst",
        {drug < a.constanten.drugsNamen.size() ? a.constanten.drugsNamen[drug] : std::string(),
         prijs, maximum});
    uitleg.font = a.constanten.eigenFont;
    uitleg.size = 0.03f * h;
    uitleg.color = Color::rgb(0.0f, 0.0f, 0.0f);
    uitleg.align = TextAlign::center;
    a.engine.newText(g, uitleg, w / 2.0f, 0.3f * h);

    for (const ToetsPlek& plek : keyLoc()) {
        const Vec2 midden = plekVan(plek.kolom, plek.rij);
        // Nine tenths of the pitch leaves gaps: 0.1 pitch between digit keys, and 0.15 between the
        // wide ones, which are 1.35 wide and 1.5 apart.
        const float bw = 0.9f * pitch() * plek.breedte;
        const float bh = 0.9f * pitch();
        const std::string factor = breedteNaam(plek.breedte);
        auto back =
            newImage(g, "images/knoppen/knop" + factor + ".png", midden.x, midden.y, bw, bh);
        auto press =
            newImage(g, "images/knoppen/knoppress" + factor + ".png", midden.x, midden.y, bw, bh);
        press->setVisible(false);
        const std::string& naam =
            a.constanten.toetsenbordTekens[static_cast<std::size_t>(plek.index - 1)];
        auto label = newImage(g, "images/knoppen/" + naam + ".png", midden.x, midden.y, bw, bh);
        label->data().set("index", plek.index);
        const int index = plek.index;
        // The label's callbacks hold the two pictures weakly, so they do not keep them alive once
        // the group is gone.
        const std::weak_ptr<Image> rust = back;
        const std::weak_ptr<Image> druk = press;
        maakKnopActief(
            label, [index] { return toetsActief(index); },
            [rust, druk] {
                if (auto r = rust.lock()) r->setVisible(false);
                if (auto d = druk.lock()) d->setVisible(true);
            },
            [rust, druk] {
                if (auto r = rust.lock()) r->setVisible(true);
                if (auto d = druk.lock()) d->setVisible(false);
            },
            [index](const TouchEvent&) { toetsLos(index); });
    }

    // The tour may point at the keys of its steps.
    tourMeld("numpad.open", drugsnummer);
}

void killNumpad() {
    App& a = app();
    if (!a.hoofd.numpadAan) return;
    // Cleared before the rest, so a repeated call during the closing returns at the check above.
    a.hoofd.numpadAan = false;
    // While the tour withholds "bediening.terug", closing the keypad leaves the game's actions
    // blocked.
    if (tourLaat("bediening.terug")) a.hoofd.actiesMogelijk = true;
    overlayDicht("numpad");
    NumpadStaat& n = numpadStaat();
    if (n.groep) n.groep->removeSelf();
    n.groep.reset();
    n.display.reset();
    // Frees whatever the action captured; toetsLos made its own copy beforehand.
    n.actie = nullptr;
    n.echtToetsenbord = nullptr;
}

} // namespace sw::client
