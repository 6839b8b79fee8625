/*
 * Builds the stages of the guided tour, each as an IntroStadium value with its lines, timing and
 * hooks, and hands it to speelStadium. Stages follow one another in two ways. Where the player
 * only reads, bijSluiten puts up a button whose handler plays the next stage; where the player
 * must act, the stage sets a step and the touched control calls the next entry operation. The step
 * in app().hoofd.introStap is the state they share, and pointers drawn by one stage stay until a
 * later one moves or removes them.
 */
#include "scn_gamescreen/tutorial/stappen.hpp"

#include "app.hpp"
#include "display/screen_box.hpp"
#include "net.hpp"
#include "scn_gamescreen/kaart.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"

#include <string>
#include <string_view>
#include <utility>

namespace sw::client {

namespace {

constexpr int introDrug = 11;

// A stage's lines from its letter and its paragraphs: "ab/cd/e" are the keys introX_a to
// introX_e with a break before c and one before e.
std::vector<IntroRegel> regels(char letter, std::string_view patroon) {
    // A slash adds no line of its own; it marks the next letter, and the mark is cleared once that
    // letter is stored. "a/bc" therefore gives three lines, of which only b carries the break.
    std::vector<IntroRegel> uit;
    bool alinea = false;
    for (const char c : patroon) {
        if (c == '/') {
            alinea = true;
            continue;
        }
        // The leading std::string makes each + append text; a bare literal plus a char would move
        // a pointer instead. Letter 'E' and c 'a' give "introE_a".
        const std::string sleutel = std::string("intro") + letter + "_" + c;
        // The greeting's first line is the one text here that is filled in with the player's name.
        std::string tekst = sleutel == "introA_a"
                                ? lang().tekst(sleutel, {app().settings.value("username")})
                                : lang().tekst(sleutel);
        uit.push_back({std::move(tekst), alinea});
        alinea = false;
    }
    return uit;
}

// Every call passes one offset fewer than the pattern has letters, because the first line has none
// of its own: "ab/cd/e" goes with four. Offsets never fall, and `sluiten` is no earlier than the
// last of them. A stage given nullopt sets no bijSluiten and waits for the player's action. The
// hooks are left for the caller to fill in before speelStadium.
IntroStadium stadium(char letter, std::string_view patroon, IntroIndeling indeling,
                     Ms eersteVertraging, std::vector<Ms> offsets, std::optional<Ms> sluiten) {
    IntroStadium s;
    s.regels = regels(letter, patroon);
    s.indeling = indeling;
    s.eersteVertraging = eersteVertraging;
    s.offsets = std::move(offsets);
    s.sluitOffset = sluiten;
    return s;
}

// The stages set steps 1, 2 and 4 to 14 through here. Storing the number is all it does; hands and
// texts must be changed by the stage itself.
void zetStap(int stap) {
    app().hoofd.introStap = stap;
}

// A Next button whose touch begins the next stage.
std::function<void()> volgende(void (*handler)(const TouchEvent&)) {
    // Two functions are nested: the outer one makes the button when the stage runs it, the inner
    // one answers the touch. Both hold a copy of the plain function pointer, so they may outlive
    // this call.
    return [handler] {
        maakIntroKnop(lang().tekst("introButton_volgende"), [handler] {
            handler(TouchEvent{TouchPhase::ended, 0.0f, 0.0f, nullptr});
        });
    };
}

std::function<void()> sluitKnop(void (*handler)(const TouchEvent&)) {
    return [handler] {
        maakIntroKnop(lang().tekst("introButton_sluiten"), [handler] {
            handler(TouchEvent{TouchPhase::ended, 0.0f, 0.0f, nullptr});
        });
    };
}

// A made-up end of a touch, at (0, 0) and without a target, for handlers that are called from code
// rather than by a finger. A handler given this must not rely on the place or the target.
TouchEvent losLaten() {
    return TouchEvent{TouchPhase::ended, 0.0f, 0.0f, nullptr};
}

// `stap` is the server's count of price updates, not introStap: stage E sends "1" and stage L
// sends "2". Failure is answered with doNothing, so the tour simply plays on.
void updateDrugs(const char* stap) {
    askServer({{"actie", "updatedrugs"}, {"stap", stap}}, updateDrugsPrijzen, doNothing);
}

// --- where the pointers aim --------------------------------------------------------------

// The status panel's rows, as the panel lays them out (sixteenths of the height).
Vec2 paneelRij(float zestienden, float x) {
    // `x` is a fraction of the width. Row 4 lies at a quarter of the height, and row 6.5 at 6.5 /
    // 16 = 0.406 of it.
    return {x * app().scherm.screenW, zestienden / 16.0f * app().scherm.screenH};
}

// Drug 11's buy button in the open market: steeply from above, so the hand lies over the
// rows above and the drug's name and its price beside the button stay readable.
void handBijKoopKnop() {
    // Rows count from 0, so drug 11 is entry 10. Without a button there is no hand.
    const auto& knop = marktStaat().rijen[introDrug - 1].koopKnop;
    if (!knop) return;
    const ScreenBox b = screenBox(*knop);
    // The fingertip at the button's upper edge: the finger is as thick as the small "+".
    toonHandPointer({b.centre.x + 0.1f * b.width, b.aabb.top + 0.1f * b.height}, 115.0f);
}

// The market's close button, from the left over the map.
void handBijMarktSluiten() {
    const auto& knop = marktStaat().sluitKnop;
    if (!knop) return;
    const ScreenBox b = screenBox(*knop);
    toonHandPointer({b.aabb.left + 0.2f * b.width, b.centre.y}, 0.0f);
}

// The station district on the map, from below.
void handBijStation() {
    // The second argument is the angle the hand comes from: 0 is the left, 180 the right, 115
    // steeply above and -75 below.
    toonHandPointer(kaartFractie(0.45f, 0.115f), -75.0f);
}

// The visit button in the open status panel, from the right.
void handBijBezoekKnop() {
    const auto& knop = paneelStaat().bezoekKnop;
    if (!knop) return;
    const ScreenBox b = screenBox(*knop);
    toonHandPointer({b.aabb.right() - 0.05f * b.width, b.centre.y}, 180.0f);
}

// --- the stages ----------------------------------------------------------------------------

void stadiumD() {
    // The No answer ends here: no step is set, and the only button closes the tour.
    IntroStadium s = stadium('D', "ab/c", IntroIndeling::midden, typeTime, {300, 1300}, 2500);
    s.bijSluiten = sluitKnop(touchIntroCloseNo);
    speelStadium(s);
}

void stadiumE() {
    IntroStadium s = stadium('E', "ab/cd/efg", IntroIndeling::midden, typeTime,
                             {300, 1300, 1800, 2800, 3800, 4800}, 5800);
    s.bijStart = [] {
        app().settings.writeOptions("introduction", "yes");
        updateDrugs("1");
    };
    s.bijSluiten = volgende(touchIntroStapC);
    speelStadium(s);
}

void stadiumG() {
    IntroStadium s =
        stadium('G', "abcde", IntroIndeling::links, typeTime, {500, 1000, 1500, 1800}, 2800);
    s.bijSluiten = volgende(touchIntroStapE);
    speelStadium(s);
}

void stadiumS() {
    IntroStadium s = stadium('S', "ab", IntroIndeling::rechtsBoven, typeTime + 600, {1000}, 1500);
    s.bijStart = [] {
        // The step changes before the panel's close handler runs, so anything that handler asks of
        // the tour already sees step 11.
        zetStap(11);
        verwijderTrafficPointer();
        ontouchMenuLinksSluiten(losLaten());
    };
    // A touch on the station that came first (a trip asked for or made) needs no pointer.
    s.bijSluiten = [] {
        // The state is read when the hook runs, not when the stage is built, since the player may
        // have travelled meanwhile. An arrival that has already begun introStapQ has set step 12,
        // which fails the first test.
        const SpelStaat& st = spelStaat();
        if (!opIntroStap(11) || st.verplaatsOnderweg || st.markerOnTheMove ||
            st.plaats == introBankWijk)
            return;
        handBijStation();
    };
    speelStadium(s);
}

void stadiumT() {
    // Reached from step 12 when the panel opens, or straight from step 10 through touchIntroSkipP.
    // Setting 13 at the start brings both roads to the same step.
    IntroStadium s =
        stadium('T', "abcd", IntroIndeling::rechts, typeTime + 600, {1000, 2000, 2500}, 3000);
    s.bijStart = [] { zetStap(13); };
    s.bijSluiten = volgende(touchIntroStapS);
    speelStadium(s);
}

} // namespace

// An exact match, not "at least": at step 13, asking for 12 gives false.
bool opIntroStap(int stap) {
    return app().hoofd.introStap == stap;
}

void introStapA() {
    IntroStadium s =
        stadium('A', "ab/cd/ef", IntroIndeling::midden, 750, {1750, 2750, 3000, 4000, 5000}, 6000);
    s.bijSluiten = volgende(touchIntroStapA);
    speelStadium(s);
}

void touchIntroStapA(const TouchEvent&) {
    IntroStadium s =
        stadium('B', "ab/cd/e", IntroIndeling::midden, typeTime, {300, 1300, 1500, 2500}, 3500);
    s.bijSluiten = volgende(touchIntroStapB);
    speelStadium(s);
}

void touchIntroStapB(const TouchEvent&) {
    IntroStadium s =
        stadium('C', "ab/cd/e", IntroIndeling::midden, typeTime, {300, 1300, 1800, 2800}, 3800);
    // The question has no Next button; the two answers are the only ways on from this stage.
    s.bijSluiten = [] {
        maakJaNeeKnoppen([] { touchIntroYes(losLaten()); }, [] { touchIntroNo(losLaten()); });
    };
    speelStadium(s);
}

void touchIntroYes(const TouchEvent&) {
    stadiumE();
}

void touchIntroNo(const TouchEvent&) {
    // Nothing goes to the server on this road.
    stadiumD();
}

void touchIntroStapC(const TouchEvent&) {
    IntroStadium s = stadium('F', "abc", IntroIndeling::links, typeTime + 1000, {1300, 2500}, 2500);
    // Setting the step in bijSluiten keeps it back until the stage closes. Stages that let the
    // player act at once set it in bijStart instead.
    s.bijSluiten = [] { zetStap(1); };
    speelStadium(s);
}

// The letter of an entry operation is not that of its stage: introStapD plays stage G.
void introStapD() {
    stadiumG();
}

void touchIntroStapE(const TouchEvent&) {
    IntroStadium s =
        stadium('H', "abcde", IntroIndeling::links, typeTime, {500, 1000, 1500, 1800}, 2800);
    s.bijSluiten = volgende(touchIntroStapF);
    speelStadium(s);
}

void touchIntroStapF(const TouchEvent&) {
    IntroStadium s = stadium('I', "a/b", IntroIndeling::links, typeTime, {500}, std::nullopt);
    s.bijStart = [] {
        handBijKoopKnop();
        zetStap(2);
    };
    speelStadium(s);
}

void introStapG() {
    // The hand at the buy button goes first; the one at the market's close button comes with step
    // 4.
    IntroStadium s = stadium('J', "abcd", IntroIndeling::links, typeTime, {500, 1000, 1500}, 1500);
    s.bijStart = [] { verwijderHandPointer(); };
    s.bijSluiten = [] {
        handBijMarktSluiten();
        zetStap(4);
    };
    speelStadium(s);
}

void introStapH() {
    // Three equal offsets bring lines b, c and d at the same moment.
    IntroStadium s =
        stadium('K', "ab/cd", IntroIndeling::rechtsBoven, typeTime, {500, 500, 500}, std::nullopt);
    s.bijStart = [] {
        verwijderHandPointer();
        zetStap(5);
    };
    speelStadium(s);
}

void introStapI() {
    IntroStadium s = stadium('L', "abc", IntroIndeling::links, typeTime + 1000, {1300, 2500}, 2500);
    s.bijStart = [] { updateDrugs("2"); };
    s.bijSluiten = [] { zetStap(6); };
    speelStadium(s);
}

void introStapJ() {
    IntroStadium s =
        stadium('M', "ab/cd", IntroIndeling::rechts, typeTime + 600, {1000, 2000, 2500}, 3000);
    s.bijStart = [] {
        zetStap(7);
        ontouchMenuRechtsSluiten(losLaten());
    };
    s.bijSluiten = volgende(touchIntroStapK);
    speelStadium(s);
}

void touchIntroStapK(const TouchEvent&) {
    IntroStadium s = stadium('N', "a", IntroIndeling::rechts, typeTime, {}, 500);
    s.bijSluiten = [] { zetStap(8); };
    speelStadium(s);
}

// Stages O and P leave the step as it is; stage Q is the next to change it.
void introStapL() {
    IntroStadium s =
        stadium('O', "ab/cd", IntroIndeling::rechts, typeTime + 600, {1000, 2000, 2500}, 3000);
    s.bijSluiten = volgende(touchIntroStapM);
    speelStadium(s);
}

void touchIntroStapM(const TouchEvent&) {
    IntroStadium s =
        stadium('P', "abcde", IntroIndeling::rechts, typeTime, {500, 1000, 1500, 2000}, 2500);
    // This pointer is not removed between stages: Q and R place it anew on their own rows, and
    // stage S or touchIntroSkipP takes it away.
    s.bijStart = [] { toonTrafficPointer(paneelRij(4.0f, 0.43f)); };
    s.bijSluiten = volgende(touchIntroStapN);
    speelStadium(s);
}

void touchIntroStapN(const TouchEvent&) {
    IntroStadium s = stadium('Q', "abc", IntroIndeling::rechts, typeTime, {500, 1000}, 1500);
    s.bijStart = [] {
        zetStap(9);
        toonTrafficPointer(paneelRij(6.5f, 0.43f));
    };
    s.bijSluiten = volgende(touchIntroStapO);
    speelStadium(s);
}

void touchIntroStapO(const TouchEvent&) {
    IntroStadium s = stadium('R', "abcd", IntroIndeling::rechts, typeTime, {500, 1000, 1500}, 2000);
    s.bijStart = [] {
        zetStap(10);
        toonTrafficPointer(paneelRij(9.8f, 0.42f));
    };
    // Whoever stands at the bank already (the first trip went there) skips the second trip.
    s.bijSluiten = [] {
        if (spelStaat().plaats == introBankWijk) {
            // The last pair of brackets runs the function that volgende returns; without it no
            // button would appear.
            volgende(touchIntroSkipP)();
        } else {
            volgende(touchIntroStapP)();
        }
    };
    speelStadium(s);
}

void touchIntroStapP(const TouchEvent&) {
    stadiumS();
}

// Skipping stage S also skips its clean-up, so the traffic pointer has to be removed here before
// stage T.
void touchIntroSkipP(const TouchEvent&) {
    wisStadium();
    verwijderTrafficPointer();
    introStapR();
}

void introStapQ() {
    // The third line of letter S is a stage of its own, held back until the trip has arrived.
    IntroStadium s = stadium('S', "c", IntroIndeling::rechts, typeTime + 600, {}, std::nullopt);
    s.bijStart = [] { zetStap(12); };
    speelStadium(s);
}

void introStapR() {
    stadiumT();
}

void touchIntroStapS(const TouchEvent&) {
    IntroStadium s =
        stadium('U', "abcd", IntroIndeling::rechts, typeTime + 600, {1000, 1500, 2000}, 2500);
    s.bijRegelIndex = 3;
    // Step 14 begins with a line, before the stage closes, so the player can be ahead of the hand.
    s.bijRegel = [] { zetStap(14); };
    // A bank opened before the pointer came has taken the tour on already.
    s.bijSluiten = [] {
        if (opIntroStap(14)) handBijBezoekKnop();
    };
    speelStadium(s);
}

void introStapT() {
    IntroStadium s = stadium('V', "abcde", IntroIndeling::rechts, typeTime + 500,
                             {1500, 2000, 3000, 3500}, 4000);
    s.bijStart = [] { verwijderHandPointer(); };
    s.bijSluiten = volgende(touchIntroStapU);
    speelStadium(s);
}

void touchIntroStapU(const TouchEvent&) {
    IntroStadium s =
        stadium('W', "abcd", IntroIndeling::rechts, typeTime + 500, {1000, 1500, 2500}, 3000);
    s.bijSluiten = volgende(touchIntroStapV);
    speelStadium(s);
}

void touchIntroStapV(const TouchEvent&) {
    IntroStadium s = stadium('X', "abcde", IntroIndeling::rechts, typeTime + 500,
                             {1000, 1500, 2000, 2500}, 3000);
    s.bijSluiten = volgende(touchIntroStapW);
    speelStadium(s);
}

void touchIntroStapW(const TouchEvent&) {
    IntroStadium s =
        stadium('Y', "a/bc", IntroIndeling::rechts, typeTime + 500, {1500, 2000}, 2500);
    // The last stage offers the close button, whose handler sluitIntro ends the chain.
    s.bijSluiten = sluitKnop(sluitIntro);
    speelStadium(s);
}

} // namespace sw::client
