#include "scn_gamescreen/tutorial/driver.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "display/screen_box.hpp"
#include "overlays.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/tutorial/stappen.hpp"
#include "widgets/knop.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sw::client {

namespace {

// The hand is 525 x 281 with its fingertip at the right, a little above the middle; the
// road-sign arrow is 1139 : 805 with its point at the left, halfway up.
constexpr float handVerhouding = 525.0f / 281.0f;
constexpr float vingerU = 517.0f / 525.0f;
constexpr float vingerV = 135.0f / 281.0f;
constexpr float pijlVerhouding = 1139.0f / 805.0f;
constexpr float pijlPuntU = 0.02f;
// The loan shark's picture is 400 x 500.
constexpr float fotoVerhouding = 500.0f / 400.0f;
// The menu sheet's buttons are 1392 x 288.
constexpr float knopVerhouding = 288.0f / 1392.0f;
// How far beyond the fingertip a player touches.
constexpr float voorbijVinger = 6.0f;

// A row of text, and the room kept free around the picture and inside the panel's edge.
float rij() {
    return 0.05f * schermH();
}
float marge() {
    return 0.02f * schermH();
}

// Where the panel and the picture stand in a layout (fractions of the screen), the left edge
// of the text column and the centre of its buttons.
struct Plaatsing {
    float backX, backY, backW, backH;
    float fotoX, fotoY, fotoW;
    float tekstX, knopX;
};

Plaatsing plaatsing(IntroIndeling indeling) {
    switch (indeling) {
    case IntroIndeling::midden:
        return {0.5f, 0.5f, 0.7f, 0.8f, 0.3f, 0.3f, 0.2f, 0.45f, 0.5f};
    case IntroIndeling::links:
        return {0.3f, 0.5f, 0.4f, 0.8f, 0.2f, 0.25f, 0.1f, 0.11f, 0.3f};
    case IntroIndeling::rechtsBoven:
        return {0.75f, 0.3f, 0.4f, 0.5f, 0.63f, 0.18f, 0.1f, 0.57f, 0.75f};
    case IntroIndeling::rechts:
        break;
    }
    return {0.75f, 0.5f, 0.4f, 0.8f, 0.63f, 0.25f, 0.1f, 0.57f, 0.75f};
}

// The picture's size on the screen: its width by the layout, but never reaching out of the
// top of the panel (wide screens would make it taller than the panel has room for).
Vec2 fotoMaat(const Plaatsing& p) {
    const float boven = (p.backY - p.backH / 2.0f) * schermH() + marge();
    const float maxH = 2.0f * (p.fotoY * schermH() - boven);
    const float h = std::min(p.fotoW * schermW() * fotoVerhouding, maxH);
    return {h / fotoVerhouding, h};
}

float fotoOnder(const Plaatsing& p) {
    return p.fotoY * schermH() + fotoMaat(p).y / 2.0f;
}

// Every line's font size: the tour's longest line fits into the narrowest text column.
float bepaalTekstGrootte() {
    App& a = app();
    const float grootte = schermH() / 24.0f;
    const float kolom = 0.365f * schermW();
    const std::string langste(introMaxTekens, 'M');
    const float breed =
        a.engine.textMeasurer()->measure(a.constanten.typewriterFont, grootte, langste).width;
    if (breed <= kolom || breed <= 0.0f) return grootte;
    return grootte * kolom / breed;
}

// The right edge of the text column of a layout.
float kolomRechts(const Plaatsing& p) {
    return (p.backX + p.backW / 2.0f) * schermW() - 0.015f * schermW();
}

void tweenNaar(IntroIndeling indeling, Ms tijd) {
    TutorialStaat& t = tutorialStaat();
    const Plaatsing p = plaatsing(indeling);
    const Vec2 foto = fotoMaat(p);
    if (t.introBack)
        engine().tweenTo(t.introBack, {.time = tijd,
                                       .x = p.backX * schermW(),
                                       .y = p.backY * schermH(),
                                       .width = p.backW * schermW(),
                                       .height = p.backH * schermH()});
    if (t.loansharkPic)
        engine().tweenTo(t.loansharkPic, {.time = tijd,
                                          .x = p.fotoX * schermW(),
                                          .y = p.fotoY * schermH(),
                                          .width = foto.x,
                                          .height = foto.y});
    t.indeling = indeling;
}

// The top-left corner of each line. In the centre layout the first two paragraphs stand
// beside the picture and a third one under it; in the others the lines stand under it.
std::vector<Vec2> regelPlekken(const IntroStadium& stadium) {
    const Plaatsing p = plaatsing(stadium.indeling);
    std::vector<Vec2> plekken;
    const bool midden = stadium.indeling == IntroIndeling::midden;
    float y = midden ? 0.2f * schermH() : fotoOnder(p) + marge();
    float x = p.tekstX * schermW();
    int alinea = 0;
    for (std::size_t i = 0; i < stadium.regels.size(); ++i) {
        if (i > 0 && stadium.regels[i].alineaErvoor) {
            ++alinea;
            y += rij();
            if (midden && alinea == 2) {
                x = 0.2f * schermW();
                y = std::max(y, fotoOnder(p) + marge());
            }
        }
        plekken.push_back({x, y});
        y += rij();
    }
    return plekken;
}

void verwijderAlles(std::vector<std::shared_ptr<Object>>& objecten) {
    for (const auto& o : objecten)
        if (o) o->removeSelf();
    objecten.clear();
}

// Whether a screen has opened over the game screen (keypad, place, fight): the tour's
// panel then stands behind it, as if that screen lay on top, while the pointers stay.
bool schermErOverheen() {
    const auto& kinderen = laag(Laag::overlays).children();
    return std::any_of(kinderen.begin(), kinderen.end(), [](const std::shared_ptr<Object>& o) {
        return o && !o->isRemoved() && o->isVisible();
    });
}

// Once a frame while the tour runs: it never outlives the game screen it stands on (the
// player's death leaves it without the back key), the lock stays on whatever else gives
// it back (a fight that closes), and the panel stands behind a screen opened over it.
void bewaak(const FrameEvent&) {
    TutorialStaat& t = tutorialStaat();
    const GameScreenStaat& g = gameScreenStaat();
    if (!g.getoond || g.afbreken) {
        stopIntro();
        return;
    }
    if (!t.introGroup) return;
    app().hoofd.actiesMogelijk = false;
    t.introGroup->setVisible(!schermErOverheen());
}

// Everything of the tour off the screen; the state says idle afterwards.
void ruimOp() {
    TutorialStaat& t = tutorialStaat();
    t.timers.cancelAll();
    if (t.wacht) engine().removeFrameHandler(t.wacht);
    t.wacht = {};
    t.regels.clear();
    t.knoppen.clear();
    if (t.introGroup) t.introGroup->removeSelf();
    t.introGroup.reset();
    t.introBack.reset();
    t.loansharkPic.reset();
    verwijderHandPointer();
    verwijderTrafficPointer();
}

// The end by a Close: the overlay goes at once, the game screen is free 100 ms later.
void sluitAf(bool naNee) {
    TutorialStaat& t = tutorialStaat();
    if (!t.actief) return;
    wisStadium();
    if (t.wacht) engine().removeFrameHandler(t.wacht);
    t.wacht = {};
    if (t.introGroup) t.introGroup->removeSelf();
    t.introGroup.reset();
    t.introBack.reset();
    t.loansharkPic.reset();
    verwijderHandPointer();
    verwijderTrafficPointer();
    if (naNee) app().settings.writeOptions("introduction", "yes");
    t.timers.after(introSluitMs, [] {
        App& a = app();
        a.hoofd.actiesMogelijk = true;
        a.hoofd.introStap = 0;
        tutorialStaat().actief = false;
        overlayDicht("intro");
    });
}

std::shared_ptr<Object> maakKnopOp(const std::string& label, float x, float y,
                                   std::function<void()> actie) {
    App& a = app();
    TutorialStaat& t = tutorialStaat();
    if (!t.introGroup) return nullptr;
    const float breedte = 0.3f * schermW();
    auto knop =
        maakKnop(*t.introGroup, a.knoppen.menuButtonSheet, x, y, breedte, breedte * knopVerhouding);
    knop->setSequence("menunormal");
    TextStyle stijl;
    stijl.text = label;
    stijl.font = a.constanten.eigenFont;
    stijl.size = 0.05f * schermH();
    stijl.color = Color::white();
    auto tekst = a.engine.newText(*t.introGroup, stijl, x, y);
    // A button acts once: its action removes the stage's buttons first.
    spriteKnop(knop, nullptr, [actie = std::move(actie)](const TouchEvent&) {
        verwijderAlles(tutorialStaat().knoppen);
        if (actie) actie();
    });
    t.knoppen.push_back(knop);
    t.knoppen.push_back(tekst);
    return knop;
}

} // namespace

TutorialStaat::TutorialStaat() : timers(engine().timers()) {}

TutorialStaat& tutorialStaat() {
    return app().state<TutorialStaat>();
}

bool introLoopt() {
    return tutorialStaat().actief;
}

IntroSchema introSchema(const std::vector<std::size_t>& lengtes, Ms eersteVertraging,
                        const std::vector<Ms>& offsets, std::optional<Ms> sluitOffset) {
    IntroSchema schema;
    Ms getypt = 0;
    for (std::size_t k = 0; k < lengtes.size(); ++k) {
        if (k == 0) {
            schema.regelStarts.push_back(eersteVertraging);
        } else {
            const Ms offset = k - 1 < offsets.size() ? offsets[k - 1] : 0;
            schema.regelStarts.push_back(getypt * typeTime + offset);
        }
        getypt += static_cast<Ms>(lengtes[k]);
    }
    if (sluitOffset) schema.sluiten = getypt * typeTime + *sluitOffset;
    return schema;
}

std::string getypteTekst(std::string_view tekst, std::size_t bytes) {
    if (bytes >= tekst.size()) return std::string(tekst);
    // Back to the first byte of the character the cut falls in; a cut right before a lead
    // byte (or a plain one) keeps everything before it.
    std::size_t eind = bytes;
    while (eind > 0 && (static_cast<unsigned char>(tekst[eind]) & 0xC0) == 0x80)
        --eind;
    return std::string(tekst.substr(0, eind));
}

void showIntroduction() {
    App& a = app();
    TutorialStaat& t = tutorialStaat();
    if (t.actief) return;
    t.actief = true;
    a.hoofd.actiesMogelijk = false;
    a.hoofd.introStap = 0;
    overlayOpen("intro", stopIntro);
    t.tekstGrootte = bepaalTekstGrootte();

    const float w = schermW();
    const float h = schermH();
    t.introGroup = newGroup(laag(Laag::tutorial));
    t.introBack = newRoundedRect(*t.introGroup, w / 2.0f, h / 2.0f, 1.0f, 1.0f, 0.05f * h);
    t.introBack->setFillColor(Color::rgb(0.06f, 0.07f, 0.14f, 0.97f));
    t.introBack->setStrokeColor(Color::rgb(0.96f, 0.66f, 0.16f));
    t.introBack->setStrokeWidth(std::max(2.0f, 0.004f * h));
    t.loansharkPic =
        newImage(*t.introGroup, "images/loanshark.png", w / 2.0f, h / 2.0f, 1.0f, fotoVerhouding);
    t.indeling = IntroIndeling::midden;
    tweenNaar(IntroIndeling::midden, introTweenMs);
    t.wacht = a.engine.addFrameHandler(bewaak);
    introStapA();
}

void wisStadium() {
    TutorialStaat& t = tutorialStaat();
    t.timers.cancelAll();
    for (const auto& regel : t.regels)
        if (regel) regel->removeSelf();
    t.regels.clear();
    verwijderAlles(t.knoppen);
}

void speelStadium(const IntroStadium& stadium) {
    TutorialStaat& t = tutorialStaat();
    // A stage plays only on the tour's own overlay.
    if (!t.actief || !t.introGroup) return;
    wisStadium();
    if (stadium.indeling != t.indeling) tweenNaar(stadium.indeling, introTweenMs);
    if (stadium.bijStart) stadium.bijStart();
    // The start may have ended the tour.
    if (!t.introGroup) return;

    auto eigen = std::make_shared<const IntroStadium>(stadium);
    std::vector<std::size_t> lengtes;
    for (const IntroRegel& regel : eigen->regels)
        lengtes.push_back(regel.tekst.size());
    const IntroSchema schema =
        introSchema(lengtes, eigen->eersteVertraging, eigen->offsets, eigen->sluitOffset);
    const std::vector<Vec2> plekken = regelPlekken(*eigen);
    const float rechts = kolomRechts(plaatsing(eigen->indeling));

    for (std::size_t i = 0; i < eigen->regels.size(); ++i) {
        const Vec2 plek = plekken[i];
        t.timers.after(schema.regelStarts[i], [eigen, i, plek, rechts] {
            App& a = app();
            TutorialStaat& s = tutorialStaat();
            if (!s.introGroup) return;
            const std::string& volledig = eigen->regels[i].tekst;
            TextStyle stijl;
            stijl.font = a.constanten.typewriterFont;
            stijl.size = s.tekstGrootte;
            stijl.color = Color::rgb(1.0f, 0.96f, 0.86f);
            stijl.embossed = true;
            auto regel = a.engine.newText(*s.introGroup, stijl, plek.x, plek.y);
            regel->setAnchor(0.0f, 0.0f);
            regel->setPosition(plek.x, plek.y);
            // A line that would run out of the panel (a long name) is narrowed as a whole, so
            // it keeps one size while it types.
            const float breed =
                a.engine.textMeasurer()->measure(stijl.font, stijl.size, volledig).width;
            const float ruimte = rechts - plek.x;
            if (breed > ruimte && breed > 0.0f) regel->setScale(ruimte / breed, ruimte / breed);
            s.regels.push_back(regel);
            const std::weak_ptr<Text> zwak = regel;
            s.timers.every(typeTime, static_cast<int>(volledig.size()),
                           [eigen, i, zwak](const TimerTick& tik) {
                               if (auto r = zwak.lock())
                                   r->setText(getypteTekst(eigen->regels[i].tekst,
                                                           static_cast<std::size_t>(tik.count)));
                           });
            if (eigen->bijRegelIndex && *eigen->bijRegelIndex == i && eigen->bijRegel)
                eigen->bijRegel();
        });
    }
    if (schema.sluiten && eigen->bijSluiten)
        t.timers.after(*schema.sluiten, [eigen] { eigen->bijSluiten(); });
}

void maakIntroKnop(const std::string& label, std::function<void()> actie) {
    const TutorialStaat& t = tutorialStaat();
    maakKnopOp(label, plaatsing(t.indeling).knopX * schermW(), 0.8f * schermH(), std::move(actie));
}

void maakJaNeeKnoppen(std::function<void()> ja, std::function<void()> nee) {
    const float x = plaatsing(tutorialStaat().indeling).knopX * schermW();
    maakKnopOp(lang().tekst("introButton_ja"), x, 0.65f * schermH(), std::move(ja));
    maakKnopOp(lang().tekst("introButton_nee"), x, 0.8f * schermH(), std::move(nee));
}

void sluitIntro(const TouchEvent&) {
    sluitAf(false);
}

void touchIntroCloseNo(const TouchEvent&) {
    sluitAf(true);
}

void stopIntro() {
    TutorialStaat& t = tutorialStaat();
    ruimOp();
    t.actief = false;
    app().hoofd.introStap = 0;
    overlayDicht("intro");
}

void toonHandPointer(Vec2 doel, float richting) {
    verwijderHandPointer();
    const float h = 0.1f * schermW();
    auto hand = newImage(laag(Laag::tutorial), "images/handpointing.png", 0.0f, 0.0f,
                         h * handVerhouding, h);
    // The picture points to the right; mirrored it points to the left, and either way it is
    // turned no more than a quarter, so the hand never stands on its head.
    const float rad = richting * std::numbers::pi_v<float> / 180.0f;
    const bool links = std::cos(rad) < -1e-4f;
    hand->setMirrored(links);
    hand->setAnchor(vingerU, vingerV);
    hand->setRotation(links ? richting - 180.0f : richting);
    hand->setPosition(doel.x, doel.y);
    tutorialStaat().handPointer = hand;
}

void verwijderHandPointer() {
    auto& hand = tutorialStaat().handPointer;
    if (hand) hand->removeSelf();
    hand.reset();
}

std::optional<Vec2> handPointerDoel() {
    const auto& hand = tutorialStaat().handPointer;
    if (!hand || hand->isRemoved()) return std::nullopt;
    const Vec2 lokaal{(vingerU - hand->anchorX()) * hand->width(),
                      (vingerV - hand->anchorY()) * hand->height()};
    const Affine wereld = hand->worldTransform();
    const Vec2 punt = wereld.apply(lokaal);
    const Vec2 richting = wereld.applyLinear({1.0f, 0.0f});
    const float lengte = std::hypot(richting.x, richting.y);
    if (lengte <= 0.0f) return punt;
    return Vec2{punt.x + richting.x / lengte * voorbijVinger,
                punt.y + richting.y / lengte * voorbijVinger};
}

void toonTrafficPointer(Vec2 doel) {
    auto& pijl = tutorialStaat().trafficPointer;
    if (!pijl) {
        const float h = 0.08f * schermW();
        pijl = newImage(laag(Laag::tutorial), "images/verkeerdsbordpijl.png", 0.0f, 0.0f,
                        h * pijlVerhouding, h);
        pijl->setAnchor(pijlPuntU, 0.5f);
    }
    pijl->setPosition(doel.x, doel.y);
}

void verwijderTrafficPointer() {
    auto& pijl = tutorialStaat().trafficPointer;
    if (pijl) pijl->removeSelf();
    pijl.reset();
}

} // namespace sw::client
