#include "widgets/keyboard.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "display/image.hpp"
#include "display/screen_box.hpp"
#include "overlays.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace sw::client {

const std::array<std::vector<std::string>, 4> keyboardKeysArr{{
    {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "7", "8", "9"},
    {"A", "S", "D", "F", "G", "H", "J", "K", "L", "4", "5", "6"},
    {"Shift", "Z", "X", "C", "V", "B", "N", "M", "Backspace", "1", "2", "3"},
    {"Vorige", "Spatie", "Volgende", "0", "."},
}};

namespace {

// The centre of each key, in units of 0.07 W from the left edge: the letters in typewriter rows
// on the left, the digits as a keypad block on the right.
const std::array<std::vector<float>, 4> toetsMiddens{{
    {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 11.5f, 12.5f, 13.5f},
    {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 11.5f, 12.5f, 13.5f},
    {0.75f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.25f, 11.5f, 12.5f, 13.5f},
    {0.75f, 5.0f, 9.25f, 12.0f, 13.5f},
}};

// A key's width in W.
float toetsBreedte(const std::string& label) {
    if (label == "Shift" || label == "Backspace" || label == "Vorige" || label == "Volgende")
        return 0.09f;
    if (label == "Spatie") return 0.34f;
    if (label == "0") return 0.13f;
    return 0.06f;
}

constexpr std::array<float, 4> rijHoogtes{0.65f, 0.75f, 0.85f, 0.95f};

constexpr Ms schuifTijd = 300;
constexpr Ms vergeetTijd = 310;
constexpr Ms openTijd = 100;
constexpr Ms sluitVertraging = 10;

const Color paneelKleur = Color::rgb8(28, 30, 36);
const Color toetsKleur = Color::rgb8(104, 108, 118);
const Color toetsKleurActief = Color::rgb8(125, 195, 255);
const Color randLicht = Color::rgb8(170, 174, 184);
const Color randDonkerder = Color::rgb8(62, 64, 72);
const Color randDonker = Color::rgb8(18, 18, 22);

// A key whose label is one character types it; the others have their own action.
bool isTeken(const std::string& label) {
    return label.size() == 1;
}

std::string kleineLetter(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string sterren(std::size_t aantal) {
    return std::string(aantal, '*');
}

// The image a key shows instead of a label, and its side in H.
const char* toetsAfbeelding(const std::string& label, float& zijde) {
    if (label == "Shift") {
        zijde = 0.1f;
        return "images/keyb_arrowup.png";
    }
    if (label == "Backspace") {
        zijde = 0.1f;
        return "images/keyb_backspace.png";
    }
    if (label == "Spatie") {
        zijde = 0.1f;
        return "images/keyb_space.png";
    }
    if (label == "Vorige") {
        zijde = 0.07f;
        return "images/keyb_prev.png";
    }
    if (label == "Volgende") {
        zijde = 0.07f;
        return "images/keyb_next.png";
    }
    return nullptr;
}

// A text that grows to the right and has become wider than its frame loses characters at the
// front until it fits, with the same margin on the right as on the left: the field scrolls to
// its end. Only the shown text changes; keyboardtext keeps them all.
void houdBinnenFrame(KeyboardVeld& veld) {
    const KeyboardStaat& k = toetsenbord();
    if (!veld.keyboardBack || k.keyboardinputAlign.x != 0.0f) return;
    const Bounds frame = screenBox(*veld.keyboardBack).aabb;
    const float links = screenBox(*veld.tekst).aabb.left;
    const float marge = std::max(links - frame.left, 0.0f);
    const float ruimte = frame.right() - marge - links;
    if (ruimte <= 0.0f) return;
    std::string getoond = veld.tekst->text();
    while (!getoond.empty() && screenBox(*veld.tekst).width > ruimte) {
        getoond.erase(0, 1);
        veld.tekst->setText(getoond);
    }
}

// Puts the field's text on the screen: the real text, all stars, or stars with the last
// character in clear, and keeps the alignment point where the keyboard was told.
void tekenVeld(bool laatsteZichtbaar) {
    KeyboardStaat& k = toetsenbord();
    if (!k.keyboardInputTarget || !k.keyboardInputTarget->tekst) return;
    KeyboardVeld& veld = *k.keyboardInputTarget;
    if (veld.keyboardtype == "password") {
        const std::size_t n = veld.keyboardtext.size();
        if (laatsteZichtbaar && n > 0) {
            veld.tekst->setText(sterren(n - 1) + veld.keyboardtext.substr(n - 1));
        } else {
            veld.tekst->setText(sterren(n));
        }
    } else {
        veld.tekst->setText(veld.keyboardtext);
    }
    veld.tekst->setAnchor(k.keyboardinputAlign.x, k.keyboardinputAlign.y);
    veld.tekst->setPosition(k.keyboardinputX, k.keyboardinputY);
    houdBinnenFrame(veld);
}

// Letters show as capitals while caps is on; digits and "." never change.
void herlabelToetsen() {
    KeyboardStaat& k = toetsenbord();
    const bool hoofdletters = k.keyboardCaps == "on";
    for (std::size_t rij = 0; rij < 3 && rij < k.keyboardKeysText.size(); ++rij) {
        for (std::size_t i = 0; i < k.keyboardKeysText[rij].size(); ++i) {
            const std::string& label = keyboardKeysArr[rij][i];
            if (!isTeken(label)) continue;
            if (auto* tekst = dynamic_cast<Text*>(k.keyboardKeysText[rij][i].get())) {
                tekst->setText(hoofdletters ? label : kleineLetter(label));
            }
        }
    }
}

void zetCaps(const std::string& waarde) {
    toetsenbord().keyboardCaps = waarde;
    herlabelToetsen();
}

void alleToetsenGrijs() {
    for (auto& rij : toetsenbord().keyboardKeys) {
        for (auto& vlak : rij)
            vlak->setFillColor(toetsKleur);
    }
}

// Shows or hides one key (face, bevels and label); a hidden key takes no touches.
void zetToetsZichtbaar(std::size_t rij, std::size_t i, bool zichtbaar) {
    KeyboardStaat& k = toetsenbord();
    if (rij >= k.keyboardKeys.size() || i >= k.keyboardKeys[rij].size()) return;
    k.keyboardKeys[rij][i]->setVisible(zichtbaar);
    k.keyboardKeysShadowA[rij][i]->setVisible(zichtbaar);
    k.keyboardKeysShadowB[rij][i]->setVisible(zichtbaar);
    k.keyboardKeysShadowC[rij][i]->setVisible(zichtbaar);
    k.keyboardKeysText[rij][i]->setVisible(zichtbaar);
}

bool vol(const KeyboardVeld& veld) {
    return veld.keyboardMaxLengte > 0 && veld.keyboardtext.size() >= veld.keyboardMaxLengte;
}

// The computer's Backspace, Tab and Enter; other keys go on (Escape to the back key).
bool echteToets(const KeyEvent& event) {
    const bool volgende =
        event.name == "Tab" || event.name == "Return" || event.name == "Keypad Enter";
    if (event.name != "Backspace" && !volgende) return false;
    if (event.phase == KeyPhase::down) {
        if (!volgende) {
            drukToets("Backspace");
        } else if (toetsenbord().keyboardNextActive) {
            drukToets("Volgende");
        }
    }
    return true;
}

// Typed text, character by character, as the keys that carry them.
bool echteTekst(const TextEvent& event) {
    for (const char c : event.text) {
        // A key may have closed the keyboard (Enter on the last field never types, but a
        // screen's action might).
        if (!app().hoofd.keyboardActive) break;
        if (c >= 'a' && c <= 'z') {
            drukToets(std::string(1, static_cast<char>(c - 'a' + 'A')));
        } else if (c >= 'A' && c <= 'Z') {
            // Typed as a capital: as Shift and then the key.
            if (toetsenbord().keyboardCaps != "on") zetCaps("on");
            drukToets(std::string(1, c));
        } else if ((c >= '0' && c <= '9') || c == '.') {
            drukToets(std::string(1, c));
        } else if (c == ' ') {
            drukToets("Spatie");
        }
    }
    return true;
}

bool touchCloseBack(const TouchEvent& event) {
    if (event.phase == TouchPhase::ended) {
        toetsenbord().timers.after(sluitVertraging, [] {
            if (!toetsenbord().maakKeyboardOpen) killKeyboard();
        });
    }
    // Not consumed: the touch also reaches what lies beneath (another field's frame).
    return false;
}

// The panel between and around the keys: it swallows touches so nothing beneath the keyboard
// acts, and a finger that slides off a key lets its face turn grey again.
bool touchPaneel(const TouchEvent&) {
    alleToetsenGrijs();
    return true;
}

void bouwKeyboard() {
    KeyboardStaat& k = toetsenbord();
    Engine& e = engine();
    const float w = static_cast<float>(e.screenWidth());
    const float h = static_cast<float>(e.screenHeight());
    const float u = 0.07f * w;

    k.keybGroup = newGroup(laag(Laag::overlays));
    Group& groep = *k.keybGroup;

    const float paneelHoogte = 0.42f * h;
    auto paneel = newRect(groep, w / 2.0f, h + app().scherm.screenMargin - paneelHoogte / 2.0f, w,
                          paneelHoogte);
    paneel->setFillColor(paneelKleur);
    paneel->setTouchListener(touchPaneel);

    const float sluitHoogte = 0.58f * h;
    k.keyboardCloseBack = newRect(groep, w / 2.0f, sluitHoogte / 2.0f, w, sluitHoogte);
    // Practically invisible, yet above 0 so that it takes touches.
    k.keyboardCloseBack->setFillColor(Color::rgb(0.0f, 0.0f, 0.0f, 0.01f));
    k.keyboardCloseBack->setTouchListener(touchCloseBack);

    k.keyboardKeys.assign(4, {});
    k.keyboardKeysShadowA.assign(4, {});
    k.keyboardKeysShadowB.assign(4, {});
    k.keyboardKeysShadowC.assign(4, {});
    k.keyboardKeysText.assign(4, {});
    const float toetsHoogte = 0.08f * h;
    for (std::size_t rij = 0; rij < keyboardKeysArr.size(); ++rij) {
        const float y = rijHoogtes[rij] * h;
        for (std::size_t i = 0; i < keyboardKeysArr[rij].size(); ++i) {
            const std::string& label = keyboardKeysArr[rij][i];
            const float x = toetsMiddens[rij][i] * u;
            const float breedte = toetsBreedte(label) * w;

            auto randB = newRect(groep, x, y, breedte + 2.0f, toetsHoogte);
            randB->setFillColor(randDonkerder);
            auto randA = newRect(groep, x, y - 1.0f, breedte, toetsHoogte);
            randA->setFillColor(randLicht);
            auto randC = newRect(groep, x, y + 1.0f, breedte, toetsHoogte);
            randC->setFillColor(randDonker);
            auto vlak = newRect(groep, x, y, breedte, toetsHoogte);
            vlak->setFillColor(toetsKleur);
            vlak->data().set("toets", label);
            vlak->setTouchListener(touchKeyboardButton);

            std::shared_ptr<Object> opschrift;
            float zijde = 0.0f;
            if (const char* pad = toetsAfbeelding(label, zijde)) {
                opschrift = newImage(groep, pad, x, y, zijde * h, zijde * h);
            } else {
                TextStyle stijl;
                stijl.text = label;
                stijl.size = h / 16.0f;
                stijl.color = Color::white();
                opschrift = e.newText(groep, stijl, x, y);
            }
            k.keyboardKeys[rij].push_back(vlak);
            k.keyboardKeysShadowA[rij].push_back(randA);
            k.keyboardKeysShadowB[rij].push_back(randB);
            k.keyboardKeysShadowC[rij].push_back(randC);
            k.keyboardKeysText[rij].push_back(opschrift);
        }
    }
    herlabelToetsen();

    // Slide up from one screen height below while fading in.
    groep.setY(h);
    groep.setAlpha(0.0f);
    TweenSpec omhoog;
    omhoog.time = schuifTijd;
    omhoog.y = 0.0f;
    omhoog.alpha = 1.0f;
    e.tweenTo(k.keybGroup, omhoog);
}

} // namespace

KeyboardStaat::KeyboardStaat() : timers(engine().timers()) {}

KeyboardStaat& toetsenbord() {
    return app().state<KeyboardStaat>();
}

void showKeyboard(const std::shared_ptr<KeyboardVeld>& veld, Vec2 uitlijning, float x, float y) {
    if (!veld) return;
    KeyboardStaat& k = toetsenbord();
    Engine& e = engine();

    toetsenbord().maakKeyboardOpen = true;

    if (k.keyboardInputTarget && k.keyboardInputTarget != veld &&
        k.keyboardInputTarget->keyboardBack) {
        k.keyboardInputTarget->keyboardBack->setStrokeColor(
            k.keyboardInputTarget->keyboardBackStroke);
    }

    k.keyboardInputTarget = veld;
    k.keyboardinputAlign = uitlijning;
    k.keyboardinputX = x;
    k.keyboardinputY = y;
    k.keyboardPrevActive = veld->keyboardPrevActive;
    k.keyboardPrevAction = veld->keyboardPrevActive ? veld->keyboardPrevAction : nullptr;
    k.keyboardNextActive = veld->keyboardNextActive;
    k.keyboardNextAction = veld->keyboardNextActive ? veld->keyboardNextAction : nullptr;

    if (veld->keyboardBack) veld->keyboardBack->setStrokeColor(veld->keyboardBackStrokeActive);

    k.keyboardCaps = veld->keyboardtext.empty() ? "on" : "off";

    if (veld->keyboardtype == "password") tekenVeld(false);

    if (!app().hoofd.keyboardActive) {
        app().hoofd.keyboardActive = true;
        k.timers.cancel(k.vergeetTimer);
        bouwKeyboard();
        // The back key closes it as any overlay.
        overlayOpen("keyboard", killKeyboard);
        k.echtToetsenbord = e.input().addKeyListener({echteToets, echteTekst});
    } else {
        herlabelToetsen();
    }

    zetToetsZichtbaar(3, 0, k.keyboardPrevActive);
    zetToetsZichtbaar(3, 2, k.keyboardNextActive);

    // A later open or move restarts the 100 ms.
    k.timers.cancel(k.maakOpenTimer);
    k.maakOpenTimer = k.timers.after(openTijd, [] { toetsenbord().maakKeyboardOpen = false; });
}

void killKeyboard() {
    if (!app().hoofd.keyboardActive) return;
    KeyboardStaat& k = toetsenbord();
    Engine& e = engine();
    app().hoofd.keyboardActive = false;
    overlayDicht("keyboard");
    k.echtToetsenbord = nullptr;

    if (k.keyboardInputTarget) {
        if (k.keyboardInputTarget->keyboardBack) {
            k.keyboardInputTarget->keyboardBack->setStrokeColor(
                k.keyboardInputTarget->keyboardBackStroke);
        }
        if (k.keyboardInputTarget->keyboardtype == "password") tekenVeld(false);
    }

    // The closing keyboard takes no more touches: a key on its way out must not type, and
    // what lies beneath is free at once.
    std::shared_ptr<Group> groep = k.keybGroup;
    if (groep) {
        for (const auto& kind : groep->children())
            kind->clearTouchListener();
        e.tweens().cancelAll(*groep);
        const float h = static_cast<float>(e.screenHeight());
        TweenSpec omlaag;
        omlaag.time = schuifTijd;
        omlaag.y = groep->y() + h;
        omlaag.alpha = 0.0f;
        e.tweenTo(groep, omlaag);
    }
    k.keybGroup = nullptr;
    k.keyboardCloseBack = nullptr;
    k.keyboardKeys.clear();
    k.keyboardKeysShadowA.clear();
    k.keyboardKeysShadowB.clear();
    k.keyboardKeysShadowC.clear();
    k.keyboardKeysText.clear();

    k.timers.after(schuifTijd, [groep] {
        if (groep) groep->removeSelf();
    });
    // A keyboard opened since then cancels this and keeps its field.
    k.vergeetTimer = k.timers.after(vergeetTijd, [] {
        if (!app().hoofd.keyboardActive) toetsenbord().keyboardInputTarget = nullptr;
    });
}

bool touchKeyboardButton(const TouchEvent& event) {
    alleToetsenGrijs();
    auto* vlak = event.target.get();
    if (!vlak) return true;
    if (event.phase != TouchPhase::ended) {
        vlak->setFillColor(toetsKleurActief);
        return true;
    }

    drukToets(vlak->data().value<std::string>("toets", ""));
    return true;
}

void drukToets(const std::string& label) {
    KeyboardStaat& k = toetsenbord();
    if (!k.keyboardInputTarget) return;
    const bool hoofdletters = k.keyboardCaps == "on";
    bool tekenToegevoegd = false;

    if (label == "Shift") {
        zetCaps(hoofdletters ? "off" : "on");
    } else if (label == "Vorige") {
        if (auto actie = k.keyboardPrevAction) actie();
    } else if (label == "Volgende") {
        if (auto actie = k.keyboardNextAction) actie();
    } else if (label == "Backspace") {
        std::string& tekst = k.keyboardInputTarget->keyboardtext;
        if (tekst.size() > 1) {
            tekst.pop_back();
        } else if (tekst.size() == 1) {
            tekst.clear();
            zetCaps("on");
        }
    } else if (!label.empty() && !vol(*k.keyboardInputTarget)) {
        k.keyboardInputTarget->keyboardtext += label == "Spatie" ? std::string(" ")
                                               : hoofdletters    ? label
                                                                 : kleineLetter(label);
        tekenToegevoegd = true;
    }
    // Capitals hold for one character.
    if (tekenToegevoegd && hoofdletters) zetCaps("off");

    tekenVeld(isTeken(label));
}

} // namespace sw::client
