/*
 * Builds the status panel at the left of the game screen, slides it open and shut, and writes the
 * game's figures into it. bouwMenuLinks must run first, since it makes the background and the two
 * groups that menuLinksInvulling fills: the content of the open panel and the narrow strip seen
 * while it is closed. The text objects are kept in PaneelStaat, and the update functions rewrite
 * them from SpelStaat. Code that changes the game state has to call the matching update function
 * itself, as nothing here watches for changes.
 */
#include "scn_gamescreen/statuspaneel.hpp"

#include "app.hpp"
#include "app_numbers/numbers.hpp"
#include "display/factory.hpp"
#include "scn_gamescreen/bediening.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/places/bezoek.hpp"
#include "scn_gamescreen/places/plaatsen.hpp"
#include "scn_gamescreen/vervoer.hpp"
#include "tourpoort.hpp"
#include "widgets/alert.hpp"
#include "widgets/knop.hpp"
#include "widgets/tekst.hpp"

#include <algorithm>

namespace sw::client {

namespace {

// Heights are in sixteenths of the screen height.
float regel(float zestienden) {
    return zestienden / 16.0f * schermH();
}
float breedte(float deel) {
    return deel * schermW();
}

const Color zwart = Color::rgb(0.0f, 0.0f, 0.0f);

// The background's centre, parked with a strip of a tenth of the width showing, and open with
// its right edge 40 pixels left of the middle.
float geparkeerdX() {
    // The background is half the screen wide, so its centre lies a quarter left of its right edge.
    // On a width of 1000 the centre is at -150 and the right edge at 100.
    return breedte(0.1f) - breedte(0.25f);
}
float openX() {
    // On a width of 1000 the centre is at 210 and the right edge at 460.
    return breedte(0.5f) - 40.0f - breedte(0.25f);
}

// The close button acts while the controls do, or when the tour opens it.
bool sluitPoort() {
    return tourLaat("paneel.sluit", 0, actiesMogelijk());
}

// The three info buttons; the tour may open them.
bool infoPoort() {
    return tourLaat("paneel.info", 0, actiesMogelijk());
}

// An info button: a game-sheet button with an icon and, under the icon, its value in white.
std::shared_ptr<Text> infoKnop(Group& groep, float x, const std::string& icoon,
                               float icoonVerhouding, KnopActie actie) {
    App& a = app();
    const float zijde = breedte(1.0f / 12.0f);
    const float y = regel(6.5f);
    auto knop = maakKnop(groep, a.knoppen.gameButtonSheet, x, y, zijde, zijde);
    const float icoonH = 0.5f * zijde;
    // The icon keeps its proportions up to a square: a ratio of 50 to 122 gives a narrow picture,
    // while a ratio above 1 would be held to the height.
    newImage(groep, icoon, x, y - 0.14f * zijde, std::min(icoonH * icoonVerhouding, icoonH),
             icoonH);
    auto waarde = maakTekst(groep, "", x, y + 0.3f * zijde, a.scherm.screenH / 24.0f,
                            Color::white(), 0.5f, 0.5f);
    // The width limit travels with the text object, where zetTekst finds it on every later change.
    // The text starts empty and is filled by updateStats.
    waarde->data().set("maxBreedte", 0.85f * zijde);
    spriteKnop(knop, infoPoort, std::move(actie));
    return waarde;
}

// A finance row: the label at the left, the amount right-aligned at 8/20 of the width.
std::shared_ptr<Text> financieRij(Group& groep, const char* sleutel, float zestienden) {
    const float grootte = app().scherm.screenH / 24.0f;
    maakTekst(groep, lang().tekst(sleutel), breedte(0.05f), regel(zestienden), grootte, zwart, 0.0f,
              0.0f);
    // Anchored at its right end, so amounts of different lengths stay in line. Only this text is
    // returned, because the label does not change afterwards.
    return maakTekst(groep, "", breedte(0.4f), regel(zestienden), grootte, zwart, 1.0f, 0.0f);
}

void streep(Group& groep, float y) {
    auto lijn = newLine(groep, {breedte(0.05f), y}, {breedte(0.4f), y});
    lijn->setStrokeColor(zwart);
    lijn->setStrokeWidth(2.0f);
}

// One window of the closed strip: the frame, an icon just above its middle, a value below.
std::shared_ptr<Text> strookVenster(Group& groep, float hoogteDeel, const std::string& icoon,
                                    float icoonVerhouding) {
    App& a = app();
    // A window 0.06 wide centred at 0.04 runs from 0.01 to 0.07 of the width, within the tenth
    // that the parked background leaves in sight.
    const float x = breedte(0.04f);
    const float y = hoogteDeel * a.scherm.screenH;
    const float vensterH = breedte(0.09f);
    newImage(groep, "images/venster.png", x, y, breedte(0.06f), vensterH);
    const float icoonH = breedte(0.05f) * 0.7f;
    newImage(groep, icoon, x, y - 0.17f * vensterH, std::min(icoonH * icoonVerhouding, icoonH),
             icoonH);
    auto waarde =
        maakTekst(groep, "", x, y + 0.22f * vensterH, a.scherm.screenH / 28.0f, zwart, 0.5f, 0.5f);
    waarde->data().set("maxBreedte", 0.85f * breedte(0.06f));
    return waarde;
}

// Sets a text; one that has a width to keep to (data "maxBreedte") shrinks evenly to fit it.
void zetTekst(const std::shared_ptr<Text>& t, const std::string& inhoud) {
    // The update functions may be called when the panel has not been filled; then there is no text
    // to set.
    if (!t) return;
    t->setText(inhoud);
    const float maxBreedte = t->data().value("maxBreedte", 0.0f);
    // Fitting comes after setText, because the width to be fitted is that of the new text.
    if (maxBreedte > 0.0f) pasIn(*t, maxBreedte);
}

// Takes the digits off from the lowest up and turns them round at the end. The number itself is
// not negated, since the lowest value of a signed type has no positive counterpart; the sign is
// taken off digit by digit. For -120 the digits come as 0, 2, 1, then the minus, and reversed they
// read -120.
std::string alsTekst(GrootGeld getal) {
    // The loop below would leave zero as an empty text.
    if (getal == 0) return "0";
    const bool negatief = getal < 0;
    std::string cijfers;
    while (getal != 0) {
        const int cijfer = static_cast<int>(getal % 10);
        // The remainder of a negative number is zero or negative in C++, hence the change of sign
        // before it becomes a character.
        cijfers.push_back(static_cast<char>('0' + (negatief ? -cijfer : cijfer)));
        getal /= 10;
    }
    if (negatief) cijfers.push_back('-');
    std::reverse(cijfers.begin(), cijfers.end());
    return cijfers;
}

} // namespace

PaneelStaat& paneelStaat() {
    return app().state<PaneelStaat>();
}

std::string geldTekst(GrootGeld bedrag) {
    return lang().tekst("valuta") + " " + alsTekst(bedrag);
}

std::string totaalTekst(Geld contant, Geld bank, Geld lening) {
    // Widening the first amount makes the whole sum run in GrootGeld, so the addition is not done
    // in 64 bits before the result is passed on.
    return geldTekst(static_cast<GrootGeld>(contant) + bank - lening);
}

long long zakPercentage(long long voorraad, int hoeren) {
    // A negative count is treated as none. The result is a divisor below, so it must be above 0.
    const long long ruimte = app_numbers::pocketSize(std::max(hoeren, 0));
    // Whole-number arithmetic rounds half up exactly: floor((200 * v + r) / (2 * r)).
    const GrootGeld teller = static_cast<GrootGeld>(200) * voorraad + ruimte;
    // One unit in a space of 8 is 12.5 %: (200 + 8) / 16 gives 13. A stock larger than the space
    // gives more than 100; nothing is capped.
    GrootGeld uitkomst = teller / (2 * ruimte);
    // Division in C++ cuts towards zero, which for a negative result is one too high unless it
    // comes out even. For -1 in a space of 3, -197 / 6 gives -32 and becomes -33.
    if (teller % (2 * ruimte) != 0 && teller < 0) --uitkomst;
    return static_cast<long long>(uitkomst);
}

void bouwMenuLinks(Group& scherm) {
    App& a = app();
    PaneelStaat& p = paneelStaat();
    // Starts from an empty state, so no pointer to the objects of an earlier game screen stays
    // behind for the update functions to write to.
    p = PaneelStaat{};
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;
    p.achtergrond = newImage(scherm, "images/menu.png", geparkeerdX(), h / 2.0f, w / 2.0f, h);
    p.achtergrond->setTouchListener(ontouchMenuLinks);
    p.inhoud = newGroup(scherm);
    // The content is invisible until ontouchMenuLinks fades it in along with the slide.
    p.inhoud->setAlpha(0.0f);
    p.strook = newGroup(scherm);
}

void menuLinksInvulling() {
    App& a = app();
    PaneelStaat& p = paneelStaat();
    const SpelStaat& s = spelStaat();
    if (!p.inhoud || !p.strook) return;
    Group& g = *p.inhoud;
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;
    const auto& sheet = a.knoppen.gameButtonSheet;

    // The close button at the panel's top right.
    const float sluitZijde = h / 12.0f;
    // The same right edge as the open background has. Everything in the content group is placed
    // for the open panel, and the group as a whole is shifted away afterwards.
    const float rechts = w / 2.0f - 40.0f;
    p.sluitKnop =
        maakKnop(g, sheet, rechts - 0.75f * sluitZijde, 0.75f * sluitZijde, sluitZijde, sluitZijde);
    newImage(g, "images/knoppen/links.png", p.sluitKnop->x(), p.sluitKnop->y(), 0.7f * sluitZijde,
             0.7f * sluitZijde);
    spriteKnop(p.sluitKnop, sluitPoort, [](const TouchEvent& e) { ontouchMenuLinksSluiten(e); });

    // The visit button of the district's place.
    const float bezoekW = w / 4.0f;
    p.bezoekKnop = maakKnop(g, sheet, breedte(0.225f), regel(1.5f), bezoekW, bezoekW / 5.0f);
    p.bezoekKnop->setSequence("5normal");
    maakBezoekKnop(p.bezoekKnop);
    TextStyle bezoekStijl;
    bezoekStijl.font = a.constanten.eigenFont;
    bezoekStijl.size = h / 24.0f;
    bezoekStijl.color = zwart;
    p.bezoekTekst = a.engine.newText(g, bezoekStijl, p.bezoekKnop->x(), p.bezoekKnop->y());
    // Comes after both the button and its text are made, as it returns without doing anything when
    // either is absent.
    updateBezoekKnop(s.plaats);

    bouwVervoerRij(g, regel(4.0f));

    p.gezondheidTekst = infoKnop(g, breedte(0.1f), "images/gezondheid_goed.png", 1.0f,
                                 [](const TouchEvent& e) { ontouchKnopGezondheid(e); });
    p.hoerenTekst = infoKnop(g, breedte(0.22f), "images/plaats_hoeren.png", 50.0f / 122.0f,
                             [](const TouchEvent& e) { ontouchKnopHoeren(e); });
    p.wapensTekst = infoKnop(g, breedte(0.34f), "images/plaats_wapens.png", 1.0f,
                             [](const TouchEvent& e) { ontouchKnopWapens(e); });

    auto kop = maakTekst(g, a.lang.tekst("menulinks_financien"), breedte(0.05f), regel(8.0f),
                         h / 24.0f, zwart, 0.0f, 0.0f);
    // Placed by the heading's measured height, so the line follows the font and the size.
    streep(g, kop->y() + kop->height() + 2.0f);
    p.contantTekst = financieRij(g, "menulinks_fin_contant", 9.0f);
    p.bankTekst = financieRij(g, "menulinks_fin_bank", 9.8f);
    p.leningTekst = financieRij(g, "menulinks_fin_woekeraar", 10.6f);
    streep(g, regel(11.5f));
    p.totaalTekst = financieRij(g, "menulinks_fin_totaal", 11.6f);
    // The rows were made with empty amounts; this fills them.
    updateFinancien();

    // The Menu button.
    auto menu = maakKnop(g, sheet, breedte(0.225f), regel(14.0f), h / 4.0f, h / 12.0f);
    menu->setSequence("3normal");
    TextStyle menuStijl;
    menuStijl.text = a.lang.tekst("menulinks_knop_menu");
    menuStijl.font = a.constanten.eigenFont;
    menuStijl.size = h / 20.0f;
    menuStijl.color = zwart;
    a.engine.newText(g, menuStijl, menu->x(), menu->y());
    spriteKnop(menu, actiesMogelijk, [](const TouchEvent&) { verlaatGameScreen(); });

    // Parked 0.4 of the width to the left until the panel opens.
    g.setX(-0.4f * w);

    // The closed strip.
    Group& strook = *p.strook;
    p.strookGezondheid = strookVenster(strook, 0.2f, "images/gezondheid_goed.png", 1.0f);
    p.strookHoeren = strookVenster(strook, 0.4f, "images/plaats_hoeren.png", 50.0f / 122.0f);
    p.strookWapens = strookVenster(strook, 0.6f, "images/plaats_wapens.png", 1.0f);
    p.strookZak = strookVenster(strook, 0.8f, "images/broekzak.png", 656.0f / 765.0f);
    zetTekst(p.strookZak, "0%");
    // Needs the strip's texts as well as the three info buttons, so it stands after the last of
    // them.
    updateStats();
}

bool ontouchMenuLinks(const TouchEvent& event) {
    if (event.phase != TouchPhase::ended) return true;
    App& a = app();
    SpelStaat& s = spelStaat();
    PaneelStaat& p = paneelStaat();
    if (!tourLaat("paneel.open", 0, actiesMogelijk())) return true;
    // The panel stays shut when it is already open, while a trip is asked for or animated, and
    // while the keypad is up. The touch still counts as handled.
    if (s.menuLinksOpen || s.markerOnTheMove || s.verplaatsOnderweg || a.hoofd.numpadAan)
        return true;
    const float w = a.scherm.screenW;
    // The three parts move in the same time. The strip goes right by the 0.4 of the width that the
    // content travels and fades out as the content fades in.
    a.engine.tweenTo(p.achtergrond, {.time = paneelSchuifMs, .x = openX()});
    a.engine.tweenTo(p.inhoud, {.time = paneelSchuifMs, .x = 0.0f, .alpha = 1.0f});
    a.engine.tweenTo(p.strook, {.time = paneelSchuifMs, .x = 0.4f * w, .alpha = 0.0f});
    // The panel counts as open only once the slide is over, and the tour hears of it at that
    // moment. The timer belongs to the game screen, so it is cancelled when that goes.
    gameScreenStaat().timers.after(paneelSchuifMs, [] {
        spelStaat().menuLinksOpen = true;
        tourMeld("paneel.open");
    });
    return true;
}

bool ontouchMenuLinksSluiten(const TouchEvent& event) {
    if (!sluitPoort() || event.phase != TouchPhase::ended) return true;
    schuifMenuLinksWeg();
    // Only closing by the button brings the strip back; schuifMenuLinksWeg leaves it alone.
    engine().tweenTo(paneelStaat().strook, {.time = paneelSchuifMs, .x = 0.0f, .alpha = 1.0f});
    return true;
}

// Moves the background and the content back to their parked places. A caller that wants the closed
// strip in view again has to bring it back itself.
void schuifMenuLinksWeg() {
    App& a = app();
    PaneelStaat& p = paneelStaat();
    if (!p.achtergrond) return;
    a.engine.tweenTo(p.achtergrond, {.time = paneelSchuifMs, .x = geparkeerdX()});
    a.engine.tweenTo(p.inhoud,
                     {.time = paneelSchuifMs, .x = -0.4f * a.scherm.screenW, .alpha = 0.0f});
    // Until the slide has ended the panel still counts as open, so a tap on the background does
    // not open it again halfway.
    gameScreenStaat().timers.after(paneelSchuifMs, [] { spelStaat().menuLinksOpen = false; });
}

void updateFinancien() {
    PaneelStaat& p = paneelStaat();
    const SpelStaat& s = spelStaat();
    zetTekst(p.contantTekst, geldTekst(s.geldContant));
    zetTekst(p.bankTekst, geldTekst(s.geldBank));
    // The debt is held as a positive amount and shown with a minus, because it is taken off the
    // total.
    zetTekst(p.leningTekst, "- " + geldTekst(s.geldLening));
    // Cash of 1000, 2000 in the bank and a debt of 5000 make -2000. The sum is kept as a number
    // too, beside its text.
    p.totaalBedrag = static_cast<GrootGeld>(s.geldContant) + s.geldBank - s.geldLening;
    zetTekst(p.totaalTekst, geldTekst(p.totaalBedrag));
}

// Health, prostitutes and weapons are written twice, once for the open panel and once for the
// strip, so both agree whichever is in view.
void updateStats() {
    PaneelStaat& p = paneelStaat();
    const SpelStaat& s = spelStaat();
    const std::string gezondheid = std::to_string(s.gezondheid) + "%";
    zetTekst(p.gezondheidTekst, gezondheid);
    zetTekst(p.strookGezondheid, gezondheid);
    zetTekst(p.hoerenTekst, std::to_string(s.aantalHoeren));
    zetTekst(p.strookHoeren, std::to_string(s.aantalHoeren));
    zetTekst(p.wapensTekst, std::to_string(s.aantalWapens));
    zetTekst(p.strookWapens, std::to_string(s.aantalWapens));
    // Shown on the strip alone. The space depends on the number of prostitutes, so this percentage
    // can change without any drugs being bought or sold.
    zetTekst(p.strookZak, std::to_string(zakPercentage(s.drugsVoorraad, s.aantalHoeren)) + "%");
}

void updateBezoekKnop(int wijk) {
    PaneelStaat& p = paneelStaat();
    if (!p.bezoekKnop || !p.bezoekTekst) return;
    const PlaatsRij* rij = plaatsInWijk(wijk);
    // A district without a place hides the button and its text together.
    p.bezoekKnop->setVisible(rij != nullptr);
    p.bezoekTekst->setVisible(rij != nullptr);
    if (!rij) return;
    p.bezoekTekst->setText(lang().tekst(rij->bezoekSleutel));
    // Back to full size before measuring, so the scale left by the previous district's text plays
    // no part in the new one.
    p.bezoekTekst->setScale(1.0f, 1.0f);
    const float tekstW = p.bezoekTekst->width();
    const float tekstH = p.bezoekTekst->height();
    // Both measures are divisors below.
    if (tekstW <= 0.0f || tekstH <= 0.0f) return;
    // 90 % of the button's width, but no more than 70 % of its height.
    float schaal = 0.9f * p.bezoekKnop->width() / tekstW;
    // For a button of 200 by 40 and a text of 100 by 20, the width allows 1.8, but that makes the
    // text 36 high where 28 is the most, so the scale becomes 1.4.
    if (tekstH * schaal > 0.7f * p.bezoekKnop->height())
        schaal = 0.7f * p.bezoekKnop->height() / tekstH;
    p.bezoekTekst->setScale(schaal, schaal);
}

bool ontouchKnopGezondheid(const TouchEvent&) {
    infoAlert(lang().tekst("menulinks_infoziekenhuis"));
    return true;
}

bool ontouchKnopHoeren(const TouchEvent&) {
    // The count is read at the touch, so the text gives the number of that moment.
    infoAlert(lang().tekst("menulinks_infohoeren", {spelStaat().aantalHoeren}));
    return true;
}

bool ontouchKnopWapens(const TouchEvent&) {
    infoAlert(lang().tekst("menulinks_infowapens"));
    return true;
}

} // namespace sw::client
