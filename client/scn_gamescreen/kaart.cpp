/*
 * Draws the city map with its touchable districts and carries the player from one district to
 * another. A tap on a hit block leads to mapMover, which sends "verplaats"; the answer starts the
 * marker's slide and a timer of the same length, and when that ends the arrival is applied and
 * "aangekomen" is sent, whose answer may open a fight. gaNaarPlaats holds the destination
 * throughout, and verplaatsOnderweg and markerOnTheMove keep a second trip from starting. Places
 * are stored as fractions or map pixels and converted with the frame that maakKaart works out, so
 * maakKaart has to run before anything is placed.
 */
#include "scn_gamescreen/kaart.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "scn_gamescreen/bediening.hpp"
#include "scn_gamescreen/fight/vechtscherm.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/places/plaatsen.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "scn_gamescreen/vervoer.hpp"
#include "scn_splash.hpp"
#include "tourpoort.hpp"
#include "widgets/knop.hpp"
#include "widgets/melding.hpp"

#include <initializer_list>

namespace sw::client {

namespace {

// The map image's frame in map pixels.
constexpr float kaartPixelsW = 640.0f;
constexpr float kaartPixelsH = 480.0f;
// The marker image is 185 : 138; it is built large and shrinks into place.
constexpr float markerVerhouding = 185.0f / 138.0f;
// Both marker heights are fractions of the screen's height, not of the map's: on a screen 600 high
// the marker shrinks from 360 to 48.
constexpr float markerStartHoogte = 0.6f;
constexpr float markerHoogte = 0.08f;
// The game logo is 1192 : 413.
constexpr float logoVerhouding = 1192.0f / 413.0f;
constexpr long long logoNaarHoekMs = 1000;
// The map's fade and the marker's shrinking share this delay. The fade is over at 250 + 500 = 750
// ms and the marker is in place at 250 + 1000 = 1250 ms.
constexpr long long kaartFadeVertragingMs = 250;
constexpr long long kaartFadeMs = 500;
constexpr long long markerKrimpMs = 1000;

// Distances in units, in district order; the table is symmetric.
constexpr int afstanden[8][8] = {
    {0, 100, 270, 270, 270, 410, 450, 640}, {100, 0, 210, 200, 200, 350, 380, 580},
    {270, 210, 0, 80, 170, 410, 510, 500},  {270, 200, 80, 0, 90, 330, 420, 420},
    {270, 200, 170, 90, 0, 240, 340, 380},  {410, 350, 410, 330, 240, 0, 100, 220},
    {450, 380, 510, 420, 340, 100, 0, 190}, {640, 580, 500, 420, 380, 220, 190, 0},
};

// The district highlights, in map pixels: left, top, width, height.
struct Markering {
    // The key also forms the image name ("images/press_" + key) and the entry in mapPress, so all
    // three must agree.
    std::string_view sleutel;
    float links, boven, breedte, hoogte;
};
constexpr std::array<Markering, 8> markeringen{{
    {"spangen", 29, 70, 86, 97},
    {"tussendijken", 61, 126, 86, 65},
    {"cs", 185, 30, 135, 34},
    {"oudewesten", 234, 67, 59, 103},
    {"dijkzigt", 201, 130, 115, 77},
    {"tarwewijk", 258, 304, 172, 91},
    {"zuidplein", 372, 392, 49, 58},
    {"hillesluis", 476, 272, 117, 124},
}};

// A hit block: its centre in fractions of the map, and its size in blocks of 10 map pixels.
struct Blok {
    // The default 2 x 2 block is 20 map pixels square. The usual steps, 0.03 across and 0.04 down,
    // are both 19.2 map pixels (0.03 x 640 and 0.04 x 480), so neighbours lie against each other.
    float fx, fy;
    int kolommen = 2;
    int rijen = 2;
};

// One row of 2 x 2 blocks at fy.
void rij(std::vector<Blok>& blokken, float fy, std::initializer_list<float> fxs) {
    for (const float fx : fxs)
        blokken.push_back({fx, fy});
}
// A row of 2 x 2 blocks from fx `van` to `tot` in steps of 0.03.
void reeks(std::vector<Blok>& blokken, float fy, float van, float tot) {
    // Each place is computed from i instead of by adding up, and the 0.001 keeps the last block
    // when rounding lands just above `tot`: 0.38 to 0.50 gives the five blocks 0.38, 0.41, 0.44,
    // 0.47 and 0.50.
    for (int i = 0; van + 0.03f * static_cast<float>(i) <= tot + 0.001f; ++i)
        blokken.push_back({van + 0.03f * static_cast<float>(i), fy});
}

// Approximates each district's outline with rectangles. An unknown key gives an empty list, and so
// a district without hit blocks.
std::vector<Blok> blokkenVan(std::string_view sleutel) {
    std::vector<Blok> b;
    if (sleutel == "spangen") {
        rij(b, 0.15f, {0.11f});
        rij(b, 0.23f, {0.05f, 0.17f});
        rij(b, 0.27f, {0.05f});
        rij(b, 0.31f, {0.05f, 0.08f, 0.11f});
        rij(b, 0.35f, {0.08f});
        b.push_back({0.06f, 0.205f, 1, 1});
        // One large block fills the middle: 60 map pixels square around (70.4, 110.4), so it spans
        // 40.4 to 100.4 across and 80.4 to 140.4 down.
        b.push_back({0.11f, 0.23f, 6, 6});
    } else if (sleutel == "tussendijken") {
        rij(b, 0.27f, {0.17f, 0.20f});
        rij(b, 0.31f, {0.14f, 0.17f, 0.20f});
        rij(b, 0.35f, {0.11f, 0.14f, 0.17f, 0.20f, 0.23f});
        rij(b, 0.39f, {0.17f, 0.20f, 0.23f});
    } else if (sleutel == "cs") {
        reeks(b, 0.07f, 0.38f, 0.50f);
        reeks(b, 0.11f, 0.38f, 0.50f);
        // Five blocks wide, this covers 183 to 233 map pixels, just up to the left edge of the
        // rows above, whose first block starts at 0.38 x 640 - 10 = 233.2.
        b.push_back({0.325f, 0.11f, 5, 2});
    } else if (sleutel == "oudewesten") {
        for (const float fy : {0.15f, 0.19f, 0.23f, 0.27f})
            reeks(b, fy, 0.38f, 0.44f);
        reeks(b, 0.31f, 0.38f, 0.41f);
    } else if (sleutel == "dijkzigt") {
        reeks(b, 0.31f, 0.44f, 0.47f);
        reeks(b, 0.35f, 0.38f, 0.50f);
        reeks(b, 0.39f, 0.32f, 0.47f);
        reeks(b, 0.43f, 0.32f, 0.38f);
    } else if (sleutel == "tarwewijk") {
        // Listed one by one because the row has a gap between 0.46 and 0.58, which reeks cannot
        // leave open.
        rij(b, 0.65f, {0.40f, 0.43f, 0.46f, 0.58f, 0.61f, 0.64f, 0.67f});
        reeks(b, 0.69f, 0.40f, 0.67f);
        reeks(b, 0.73f, 0.46f, 0.64f);
        reeks(b, 0.77f, 0.49f, 0.64f);
        reeks(b, 0.81f, 0.52f, 0.58f);
    } else if (sleutel == "zuidplein") {
        reeks(b, 0.81f, 0.61f, 0.64f);
        for (const float fy : {0.85f, 0.89f, 0.93f})
            reeks(b, fy, 0.58f, 0.64f);
    } else if (sleutel == "hillesluis") {
        rij(b, 0.57f, {0.85f});
        reeks(b, 0.61f, 0.82f, 0.85f);
        reeks(b, 0.65f, 0.76f, 0.88f);
        reeks(b, 0.69f, 0.76f, 0.88f);
        reeks(b, 0.73f, 0.79f, 0.91f);
        reeks(b, 0.77f, 0.82f, 0.91f);
        reeks(b, 0.81f, 0.79f, 0.91f);
    }
    return b;
}

const Wijk* wijkVan(int nummer) {
    // Districts are numbered from 1 and the array from 0; a number outside 1 to 8 gives nullptr,
    // which callers have to check.
    if (nummer < 1 || nummer > 8) return nullptr;
    return &plaatsen[static_cast<std::size_t>(nummer - 1)];
}

int index(std::string_view sleutel) {
    // An unknown key becomes 0 - 1 = -1, the value afstand tests for before it uses the table.
    return plaatstonr(sleutel) - 1;
}

// The game screen is there to act on (not gone, not being torn down).
bool schermStaat() {
    const GameScreenStaat& g = gameScreenStaat();
    return g.getoond && !g.afbreken;
}

// Both requests of a trip, "verplaats" and "aangekomen", are made here, so the rule for the tour
// is applied to each.
Verzoek reisVerzoek(std::string_view actie) {
    Verzoek verzoek{{"actie", actie}};
    // The tour's two trips are sheltered.
    if (tourLaat("reis.beschut", 0, false)) verzoek.zet("intro", "ja");
    return verzoek;
}

// What the "verplaats" answer brings for the arrival: its 4th to 7th child elements, and
// what the player is told on arriving (the answer's later children, read by name).
struct Aankomst {
    // Left empty when the answer holds no valid number; aangekomen then keeps the figure the
    // player already has.
    std::optional<long long> contant, bank, lening, gezondheid;
    std::string bericht;
    bool mannen = false;
    long long mannenGenomen = 0;
    long long mannenKlappen = 0; // health their beating cost
    long long beroofd = 0;
};

Aankomst leesAankomst(const net::XmlElement& root) {
    const auto getal = [&root](std::size_t positie) { return leesGetal(root.childText(positie)); };
    // The order of the braces follows the order of the fields: children 4, 5, 6 and 7 are cash,
    // bank, loan and health. Moving a field would silently swap the figures.
    Aankomst aankomst{getal(4), getal(5), getal(6), getal(7)};
    // The event's line in the player's language; a server that sends no Dutch one sends the
    // English line alone.
    if (const net::XmlElement* en = root.firstNamed("bericht")) aankomst.bericht = en->text;
    const net::XmlElement* nl = root.firstNamed("berichtnl");
    if (lang().langCode() == "nl" && nl && !nl->text.empty()) aankomst.bericht = nl->text;
    const net::XmlElement* mannen = root.firstNamed("woekeraarmannen");
    aankomst.mannen = mannen && mannen->text == "ja";
    // Zero, negative or missing amounts all stay 0, which the later steps read as "nothing
    // happened".
    if (const auto v = leesGetal(root, "woekeraargenomen"); v && *v > 0)
        aankomst.mannenGenomen = *v;
    if (const auto v = leesGetal(root, "woekeraarklappen"); v && *v > 0)
        aankomst.mannenKlappen = *v;
    if (const auto v = leesGetal(root, "beroofd"); v && *v > 0) aankomst.beroofd = *v;
    return aankomst;
}

// The losses of the way and the event's line, as notices on arrival.
void meldAankomst(const Aankomst& aankomst) {
    const Lang& l = lang();
    // The tour's trips meet nobody, and its own texts and pointers stay uncovered.
    if (app().hoofd.introStap != 0) return;
    toonMelding(aankomst.bericht);
    if (!aankomst.mannen) return;
    // This is the debt after the visit, because aangekomen has already taken over the loan from
    // the answer. With 500 taken and 200 still owed the notice names both; with a debt of 0 it
    // names only the 500.
    const long long schuld = spelStaat().geldLening;
    toonMelding(schuld > 0 ? l.tekst("melding_mannen", {aankomst.mannenGenomen, schuld})
                           : l.tekst("melding_mannenbetaald", {aankomst.mannenGenomen}));
    if (aankomst.mannenKlappen > 0)
        toonMelding(l.tekst("melding_mannenklappen", {aankomst.mannenKlappen}));
}

void aangekomen(const Aankomst& aankomst) {
    SpelStaat& s = spelStaat();
    // Both flags drop here, which frees the map for the next trip before "aangekomen" has been
    // answered.
    s.markerOnTheMove = false;
    s.verplaatsOnderweg = false;
    s.huidigePlaats = std::string(plaatsSleutel(s.gaNaarPlaats));
    // The district changes only on arrival, so a trip cut short by a teardown leaves the player's
    // copy in the old one.
    s.plaats = s.gaNaarPlaats;
    toonBord(s.plaats);
    if (aankomst.contant) s.geldContant = *aankomst.contant;
    if (aankomst.bank) s.geldBank = *aankomst.bank;
    if (aankomst.lening) s.geldLening = *aankomst.lening;
    if (aankomst.gezondheid) s.gezondheid = static_cast<int>(*aankomst.gezondheid);
    updateBezoekKnop(s.plaats);
    // Must follow the figures above, since the notices read the loan from the state.
    meldAankomst(aankomst);
    // Kept aside rather than reported now: the robber's name comes with the answer to
    // "aangekomen".
    kaartStaat().beroofd = aankomst.beroofd;
    askServer(reisVerzoek("aangekomen"), mapAangekomen, actieGeweigerd());
}

} // namespace

std::string_view plaatsSleutel(int nummer) {
    const Wijk* wijk = wijkVan(nummer);
    // An unknown number gives an empty key, which in turn finds no highlight and no distance.
    return wijk ? wijk->sleutel : std::string_view{};
}

int plaatstonr(std::string_view sleutel) {
    for (const Wijk& wijk : plaatsen)
        if (wijk.sleutel == sleutel) return wijk.nummer;
    return 0;
}

int afstand(std::string_view van, std::string_view naar) {
    const int a = index(van);
    const int b = index(naar);
    // An unknown key at either end counts as distance 0. Otherwise the numbers minus one index the
    // table: district 1 to district 7 reads afstanden[0][6], which is 450.
    if (a < 0 || b < 0) return 0;
    return afstanden[a][b];
}

long long berekenSnelheid(std::string_view van, std::string_view naar) {
    // The result is a duration in milliseconds, so a larger factor means a slower trip: factor 10
    // over 270 units takes 2700 ms. Staying in place gives a short 100 ms instead of the table's
    // 0.
    if (van == naar) return 100;
    return static_cast<long long>(snelheidVan(spelStaat().typeVervoer)) * afstand(van, naar);
}

KaartStaat& kaartStaat() {
    return app().state<KaartStaat>();
}

Vec2 kaartFractie(float fx, float fy) {
    const KaartStaat& k = kaartStaat();
    // With the map's left edge at 100 and a width of 800, fx 0.25 lands at 100 + 200 = 300.
    return {k.kaartX + fx * k.kaartW, k.kaartY + fy * k.kaartH};
}

Vec2 kaartPixel(float px, float py) {
    return kaartFractie(px / kaartPixelsW, py / kaartPixelsH);
}

void maakKaart(Group& scherm) {
    App& a = app();
    KaartStaat& k = kaartStaat();
    // Drops the pointers and hit blocks of an earlier build, so plaatsBlokken does not add new
    // blocks to an old list.
    k = KaartStaat{};
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;

    k.kaartLaag = newGroup(scherm);
    // Invisible while the pieces are placed; step 7 fades the layer in as a whole.
    k.kaartLaag->setAlpha(0.0f);
    Group& laag = *k.kaartLaag;

    // 1. The map: 0.9 of the height and 4 : 3, narrowed to 0.7 of the width where needed.
    k.kaartH = 0.9f * h;
    // On a 1000 x 600 screen the height gives 540 and the width 720, more than the allowed 700, so
    // the map becomes 700 x 525 with its corner at (150, 37.5).
    k.kaartW = k.kaartH * 4.0f / 3.0f;
    if (k.kaartW > 0.7f * w) {
        k.kaartW = 0.7f * w;
        k.kaartH = k.kaartW * 3.0f / 4.0f;
    }
    k.kaartX = (w - k.kaartW) / 2.0f;
    k.kaartY = (h - k.kaartH) / 2.0f;
    newImage(laag, "images/maprotterdam.png", w / 2.0f, h / 2.0f, k.kaartW, k.kaartH);

    // 2. The highlights, hidden, and the place icons.
    const float pixel = k.kaartW / kaartPixelsW;
    for (const Markering& m : markeringen) {
        const Vec2 hoek = kaartPixel(m.links, m.boven);
        auto beeld = newImage(laag, "images/press_" + std::string(m.sleutel) + ".png", 0, 0,
                              m.breedte * pixel, m.hoogte * pixel);
        // The table gives the top-left corner, so the anchor moves there before the position is
        // set; the other images here are placed by their centre.
        beeld->setAnchor(0.0f, 0.0f);
        beeld->setPosition(hoek.x, hoek.y);
        beeld->setVisible(false);
        k.mapPress.emplace(std::string(m.sleutel), std::move(beeld));
    }
    // The place icons (plaatsen.hpp).
    for (const PlaatsRij& rij : plaatsTabel()) {
        const PlaatsIcoon& icoon = rij.icoon;
        const Vec2 midden = kaartPixel(icoon.x, icoon.y);
        // The icon's width is a fraction of the map's height, and its own height follows from that
        // width.
        const float breedte = icoon.breedte * k.kaartH;
        newImage(laag, std::string(icoon.beeld), midden.x, midden.y, breedte,
                 breedte * icoon.verhouding);
    }

    // 3. The hit blocks.
    for (const Wijk& wijk : plaatsen)
        plaatsBlokken(wijk.sleutel);

    // 4. The marker, large at first.
    const Wijk* hier = wijkVan(plaatstonr(spelStaat().huidigePlaats));
    // A state without a known district, as after an unreadable status answer, puts the marker at
    // the first one.
    if (!hier) hier = &plaatsen[0];
    const Vec2 plek = kaartFractie(hier->markerX, hier->markerY);
    k.marker = newImage(laag, "images/marker.png", plek.x, plek.y,
                        markerStartHoogte * h * markerVerhouding, markerStartHoogte * h);

    // 5-6. The game logo takes over from the front scenes' logo where it stands, then travels
    // to the map's lower-left corner. It lies above the map layer, so it does not vanish while
    // the layer fades in.
    if (const auto& logo = splashStaat().logo) logo->setVisible(false);
    const float logoH = h / 4.0f;
    k.gameLogo =
        newImage(scherm, "images/logo.png", w / 2.0f, h / 6.0f, logoH * logoVerhouding, logoH);
    const float hoekH = 0.15f * k.kaartH;
    // 2.886 is the logo's ratio, 1192 / 413, rounded. Dividing the width by 1.8 instead of 2 puts
    // the centre a little further right, leaving some room at the left edge for the tilt of 10
    // degrees.
    const float hoekW = hoekH * 2.886f;
    a.engine.tweenTo(k.gameLogo, {.time = logoNaarHoekMs,
                                  .x = k.kaartX + hoekW / 1.8f,
                                  .y = k.kaartY + k.kaartH - hoekH / 2.0f,
                                  .width = hoekW,
                                  .height = hoekH,
                                  .rotation = 10.0f});

    // 7. The map fades in and the marker shrinks into place.
    a.engine.tweenTo(k.kaartLaag,
                     {.time = kaartFadeMs, .delay = kaartFadeVertragingMs, .alpha = 1.0f});
    a.engine.tweenTo(k.marker, {.time = markerKrimpMs,
                                .delay = kaartFadeVertragingMs,
                                .width = markerHoogte * h * markerVerhouding,
                                .height = markerHoogte * h});
}

void plaatsBlokken(std::string_view sleutel) {
    KaartStaat& k = kaartStaat();
    const int nummer = plaatstonr(sleutel);
    // Without the map layer there is nothing to attach to, so this must come after maakKaart has
    // made it.
    if (nummer == 0 || !k.kaartLaag) return;
    // One block unit on the screen: a map 700 wide gives 10 x 700 / 640 = 10.94, so a 2 x 2 block
    // measures 20.875 after the 1 is taken off.
    const float blokPixel = 10.0f * k.kaartW / kaartPixelsW;
    auto& blokken = k.square[nummer];
    for (const Blok& blok : blokkenVan(sleutel)) {
        const Vec2 midden = kaartFractie(blok.fx, blok.fy);
        auto rect = newRect(*k.kaartLaag, midden.x, midden.y,
                            static_cast<float>(blok.kolommen) * blokPixel - 1.0f,
                            static_cast<float>(blok.rijen) * blokPixel - 1.0f);
        // Seen by nobody, touched like the district beneath.
        rect->setFillColor(Color::white());
        rect->setAlpha(0.01f);
        rect->data().set("wijk", std::string(sleutel));
        maakWijkKnop(rect, nummer);
        blokken.push_back(std::move(rect));
    }
}

void maakWijkKnop(const std::shared_ptr<Object>& blok, int wijk) {
    // The district's pressed look, found when touched.
    const auto toonPress = [wijk](bool zichtbaar) {
        KaartStaat& k = kaartStaat();
        const auto press = k.mapPress.find(plaatsSleutel(wijk));
        if (press != k.mapPress.end()) press->second->setVisible(zichtbaar);
    };
    maakKnopActief(
        blok,
        [wijk] {
            return tourLaat("kaart.wijk", wijk, actiesMogelijk() && !app().hoofd.alertActief);
        },
        [toonPress] { toonPress(true); }, [toonPress] { toonPress(false); },
        [wijk](const TouchEvent&) {
            const SpelStaat& s = spelStaat();
            // These conditions hold back the trip alone; the tour is told of the tap below whether
            // or not a trip starts.
            if (!s.markerOnTheMove && !s.verplaatsOnderweg && !app().hoofd.numpadAan &&
                !s.menuLinksOpen && !s.menuRechtsOpen)
                mapMover(wijk);
            tourMeld("kaart.wijk", wijk);
        });
}

void mapMover(int wijk) {
    SpelStaat& s = spelStaat();
    // The player's own district or an unknown number sends no request and leaves the flags alone.
    if (wijk == s.plaats || !wijkVan(wijk)) return;
    s.gaNaarPlaats = wijk;
    // Set before the request goes out, so a second tap cannot change gaNaarPlaats while the answer
    // is awaited; the listeners read the destination from there.
    s.verplaatsOnderweg = true;
    Verzoek verzoek = reisVerzoek("verplaats");
    verzoek.zet("naarwijk", wijk);
    askServer(std::move(verzoek), mapMoveListener,
              [](const net::XmlElement* root, const std::string& tekst) {
                  // Cleared before the refusal is handled; otherwise the map would stay blocked
                  // after a failed trip.
                  spelStaat().verplaatsOnderweg = false;
                  actieGeweigerd()(root, tekst);
              });
}

void mapMoveListener(const net::XmlElement& root) {
    SpelStaat& s = spelStaat();
    // The answer can arrive after the screen has gone or while it is being torn down; no timer may
    // be started then.
    if (!schermStaat()) {
        s.verplaatsOnderweg = false;
        return;
    }
    updateDrugsPrijzen(root);
    s.markerOnTheMove = true;
    // The marker's slide and the arrival timer use this same duration, so the arrival is applied
    // as the marker reaches the district.
    const long long tijd = berekenSnelheid(s.huidigePlaats, plaatsSleutel(s.gaNaarPlaats));
    const Wijk* doel = wijkVan(s.gaNaarPlaats);
    KaartStaat& k = kaartStaat();
    if (doel && k.marker) {
        const Vec2 plek = kaartFractie(doel->markerX, doel->markerY);
        engine().tweenTo(k.marker, {.time = tijd, .x = plek.x, .y = plek.y});
    }
    // Read now and captured by value, because the timer fires long after the answer's tree was
    // handed to this function.
    const Aankomst aankomst = leesAankomst(root);
    // Held in the screen's own timers, so a teardown during the trip cancels the arrival.
    gameScreenStaat().timers.after(tijd, [aankomst] { aangekomen(aankomst); });
}

void mapAangekomen(const net::XmlElement& root) {
    if (!schermStaat()) return;
    SpelStaat& s = spelStaat();
    // The money was copied into the state by aangekomen; this shows it.
    updateFinancien();
    if (const auto getal = leesGetal(root, "gezondheid")) s.gezondheid = static_cast<int>(*getal);
    if (const auto getal = leesGetal(root, "aantalhoeren"); getal && *getal >= 0)
        s.aantalHoeren = static_cast<int>(*getal);
    if (const auto getal = leesGetal(root, "aantalwapens"); getal && *getal >= 0)
        s.aantalWapens = static_cast<int>(*getal);
    leesGevecht(root);
    updateStats();
    // The rival robbed the player on the way; the arrival names him.
    if (const long long beroofd = std::exchange(kaartStaat().beroofd, 0); beroofd > 0) {
        const std::string naam =
            s.inGevechtMetNaam.empty() ? lang().tekst("melding_rivaal") : s.inGevechtMetNaam;
        toonMelding(lang().tekst("melding_beroofd", {naam, beroofd}));
    }
    // Comes after the counts and the fight have been read, since the fight screen is built from
    // the state.
    if (gevechtLoopt()) showVechtScherm();
    tourMeld("kaart.aangekomen");
}

void stuurGameLogoTerug(long long ms) {
    App& a = app();
    const auto& logo = kaartStaat().gameLogo;
    if (!logo) return;
    const float h = a.scherm.screenH;
    // Ends at the place and size in which maakKaart created the logo, so the front scenes' logo
    // can take over without a jump.
    a.engine.tweenTo(logo, {.time = ms,
                            .x = a.scherm.screenW / 2.0f,
                            .y = h / 6.0f,
                            .width = h / 4.0f * logoVerhouding,
                            .height = h / 4.0f,
                            .rotation = 0.0f});
}

} // namespace sw::client
