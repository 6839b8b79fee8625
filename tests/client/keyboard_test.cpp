// The on-screen keyboard, driven through touches on a fresh game: its layout, the capitals
// that hold for one character, Backspace and Spatie, masked passwords, moving between fields,
// the close area and the timing of opening and closing.

#include "display/factory.hpp"
#include "display/screen_box.hpp"
#include "support/test_spel.hpp"
#include "widgets/keyboard.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace sw::client {
namespace {

using testing::TestSpel;

const Color rust = Color::black();
const Color actief = Color::rgb(1.0f, 0.0f, 0.0f);

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        spel = std::make_unique<TestSpel>();
        spel->frame();
    }

    KeyboardStaat& kb() { return toetsenbord(); }
    Hoofd& hoofd() { return spel->spel().hoofd; }

    // A field like the login form's: a frame at height `rij` (in H) whose touch opens the
    // keyboard, with the text's top-left corner kept at W/1.95.
    std::shared_ptr<KeyboardVeld> maakVeld(float rij, const std::string& type,
                                           const std::string& tekst = "") {
        const float w = spel->w();
        const float h = spel->h();
        Group& stage = spel->engine().stage();
        auto frame = newRoundedRect(stage, 0.5f * w, rij * h, 0.45f * w, w / 16.0f, 5.0f);
        frame->setAnchor(0.0f, 0.0f);
        frame->setPosition(0.5f * w, rij * h);
        frame->setStrokeColor(rust);
        frame->setStrokeWidth(2.0f);
        auto veld = std::make_shared<KeyboardVeld>();
        TextStyle stijl;
        stijl.text = tekst;
        stijl.size = h / 13.0f;
        stijl.color = Color::black();
        veld->tekst = spel->engine().newText(stage, stijl, w / 1.95f, rij * h);
        veld->keyboardtext = tekst;
        veld->keyboardtype = type;
        veld->keyboardBack = frame;
        veld->keyboardBackStroke = rust;
        veld->keyboardBackStrokeActive = actief;
        std::weak_ptr<KeyboardVeld> zwak = veld;
        frame->setTouchListener([zwak, w, rij, h](const TouchEvent& event) {
            if (auto v = zwak.lock(); v && event.phase == TouchPhase::ended)
                showKeyboard(v, uitlijningLinksBoven, w / 1.95f, rij * h);
            return true;
        });
        return veld;
    }

    Vec2 midden(const KeyboardVeld& veld) const { return screenBox(*veld.keyboardBack).centre; }

    // Touches the field's frame and waits until the keyboard has slid into place.
    void open(const std::shared_ptr<KeyboardVeld>& veld) {
        const Vec2 plek = midden(*veld);
        spel->tik(plek.x, plek.y);
        spel->frame();
        spel->draaiVoor(330);
    }

    // The label a letter or digit key shows now.
    std::string label(std::size_t rij, std::size_t i) {
        auto* tekst = dynamic_cast<Text*>(kb().keyboardKeysText.at(rij).at(i).get());
        return tekst ? tekst->text() : "";
    }

    std::unique_ptr<TestSpel> spel;
};

TEST_F(KeyboardTest, KeysLieWhereTheLayoutPutsThem) {
    auto veld = maakVeld(0.3f, "text");
    open(veld);
    spel->draaiVoor(400);
    const float w = spel->w();
    const float h = spel->h();
    const float u = 0.07f * w;

    struct Verwacht {
        std::size_t rij;
        std::size_t i;
        const char* label;
        float midden;  // in u
        float breedte; // in W
    };
    const Verwacht tabel[] = {
        {0, 0, "Q", 0.5f, 0.06f},          {0, 9, "P", 9.5f, 0.06f},
        {0, 10, "7", 11.5f, 0.06f},        {0, 12, "9", 13.5f, 0.06f},
        {1, 0, "A", 1.0f, 0.06f},          {1, 8, "L", 9.0f, 0.06f},
        {1, 9, "4", 11.5f, 0.06f},         {2, 0, "Shift", 0.75f, 0.09f},
        {2, 1, "Z", 2.0f, 0.06f},          {2, 7, "M", 8.0f, 0.06f},
        {2, 8, "Backspace", 9.25f, 0.09f}, {2, 11, "3", 13.5f, 0.06f},
        {3, 0, "Vorige", 0.75f, 0.09f},    {3, 1, "Spatie", 5.0f, 0.34f},
        {3, 2, "Volgende", 9.25f, 0.09f},  {3, 3, "0", 12.0f, 0.13f},
        {3, 4, ".", 13.5f, 0.06f},
    };
    const float rijen[] = {0.65f, 0.75f, 0.85f, 0.95f};
    ASSERT_EQ(kb().keyboardKeys.size(), 4u);
    EXPECT_EQ(kb().keyboardKeys[0].size(), 13u);
    EXPECT_EQ(kb().keyboardKeys[1].size(), 12u);
    EXPECT_EQ(kb().keyboardKeys[2].size(), 12u);
    EXPECT_EQ(kb().keyboardKeys[3].size(), 5u);
    for (const Verwacht& v : tabel) {
        SCOPED_TRACE(v.label);
        EXPECT_EQ(keyboardKeysArr[v.rij][v.i], v.label);
        const ScreenBox vlak = screenBox(*kb().keyboardKeys[v.rij][v.i]);
        EXPECT_NEAR(vlak.centre.x, v.midden * u, 0.01f);
        EXPECT_NEAR(vlak.centre.y, rijen[v.rij] * h, 0.01f);
        EXPECT_NEAR(vlak.width, v.breedte * w, 0.01f);
        EXPECT_NEAR(vlak.height, 0.08f * h, 0.01f);
    }

    // The bevel: light 1 px higher, darker 2 px wider, dark 1 px lower than the face.
    const ScreenBox vlak = screenBox(*kb().keyboardKeys[0][0]);
    EXPECT_NEAR(screenBox(*kb().keyboardKeysShadowA[0][0]).centre.y, vlak.centre.y - 1.0f, 0.01f);
    EXPECT_NEAR(screenBox(*kb().keyboardKeysShadowB[0][0]).width, vlak.width + 2.0f, 0.01f);
    EXPECT_NEAR(screenBox(*kb().keyboardKeysShadowC[0][0]).centre.y, vlak.centre.y + 1.0f, 0.01f);

    // The close area covers the top 0.58 H and takes touches although practically invisible.
    const ScreenBox sluit = screenBox(*kb().keyboardCloseBack);
    EXPECT_NEAR(sluit.aabb.top, 0.0f, 0.01f);
    EXPECT_NEAR(sluit.aabb.bottom(), 0.58f * h, 0.01f);
    EXPECT_NEAR(sluit.width, w, 0.01f);
    EXPECT_TRUE(kb().keyboardCloseBack->takesTouches());
    EXPECT_LT(kb().keyboardCloseBack->fillColor().a, 0.05f);

    // Images for the keys that are not characters.
    const struct {
        const char* pad;
        float zijde;
    } beelden[] = {{"images/keyb_arrowup.png", 0.1f},
                   {"images/keyb_backspace.png", 0.1f},
                   {"images/keyb_space.png", 0.1f},
                   {"images/keyb_prev.png", 0.07f},
                   {"images/keyb_next.png", 0.07f}};
    for (const auto& b : beelden) {
        SCOPED_TRACE(b.pad);
        const auto gevonden = testing::beeldenVan(spel->engine().stage(), b.pad);
        ASSERT_EQ(gevonden.size(), 1u);
        EXPECT_NEAR(screenBox(*gevonden[0]).width, b.zijde * h, 0.01f);
        EXPECT_NEAR(screenBox(*gevonden[0]).height, b.zijde * h, 0.01f);
    }
}

TEST_F(KeyboardTest, SlidesUpInThreeHundredMillisecondsAndDownWhenClosed) {
    auto veld = maakVeld(0.3f, "text");
    spel->draaiVoor(100);
    const Ms start = spel->nu();
    showKeyboard(veld, uitlijningLinksBoven, spel->w() / 1.95f, 0.3f * spel->h());
    auto groep = kb().keybGroup;
    ASSERT_TRUE(groep);
    EXPECT_FLOAT_EQ(groep->y(), spel->h());
    EXPECT_FLOAT_EQ(groep->alpha(), 0.0f);
    spel->frame();
    // Linear: the sample at time t is (t - start) / 300 of the way.
    const float deel = static_cast<float>(spel->nu() - start) / 300.0f;
    EXPECT_NEAR(groep->y(), spel->h() * (1.0f - deel), 0.5f);
    EXPECT_NEAR(groep->alpha(), deel, 0.01f);
    spel->draaiVoor(300);
    EXPECT_FLOAT_EQ(groep->y(), 0.0f);
    EXPECT_FLOAT_EQ(groep->alpha(), 1.0f);

    killKeyboard();
    EXPECT_FALSE(hoofd().keyboardActive);
    spel->frame();
    EXPECT_FALSE(groep->isRemoved());
    EXPECT_GT(groep->y(), 0.0f);
    spel->draaiVoor(300);
    EXPECT_TRUE(groep->isRemoved());
    // The field is forgotten 310 ms after the close.
    EXPECT_EQ(kb().keyboardInputTarget, nullptr);
}

TEST_F(KeyboardTest, CapitalsHoldForOneCharacter) {
    auto veld = maakVeld(0.3f, "text");
    open(veld);
    EXPECT_EQ(kb().keyboardCaps, "on");
    EXPECT_EQ(label(0, 0), "Q");
    spel->tikToets("A");
    spel->tikToets("B");
    EXPECT_EQ(veld->keyboardtext, "Ab");
    EXPECT_EQ(veld->tekst->text(), "Ab");
    EXPECT_EQ(kb().keyboardCaps, "off");
    EXPECT_EQ(label(0, 0), "q");
    // Digits look the same either way.
    EXPECT_EQ(label(0, 10), "7");

    // Shift gives one capital, then small letters again; digits and "." are typed as they are.
    spel->tikToets("Shift");
    EXPECT_EQ(label(1, 0), "A");
    spel->tikToets("C");
    spel->tikToets("D");
    spel->tikToets("7");
    spel->tikToets(".");
    spel->tikToets("0");
    EXPECT_EQ(veld->keyboardtext, "AbCd7.0");

    // Shift twice is no capital at all.
    spel->tikToets("Shift");
    spel->tikToets("Shift");
    spel->tikToets("E");
    EXPECT_EQ(veld->keyboardtext, "AbCd7.0e");
}

TEST_F(KeyboardTest, OpeningOnAFieldWithTextStartsWithSmallLetters) {
    auto veld = maakVeld(0.3f, "text", "Jan");
    open(veld);
    EXPECT_EQ(kb().keyboardCaps, "off");
    spel->tikToets("S");
    EXPECT_EQ(veld->keyboardtext, "Jans");
}

TEST_F(KeyboardTest, BackspaceAndSpatie) {
    auto veld = maakVeld(0.3f, "text");
    open(veld);
    // On an empty text Backspace does nothing.
    spel->tikToets("Backspace");
    EXPECT_EQ(veld->keyboardtext, "");
    EXPECT_EQ(kb().keyboardCaps, "on");

    // Spatie while capitals are on types a space and switches them off.
    spel->tikToets("Spatie");
    EXPECT_EQ(veld->keyboardtext, " ");
    EXPECT_EQ(kb().keyboardCaps, "off");
    EXPECT_EQ(label(0, 0), "q");

    // The last of one character: empty again, and capitals on.
    spel->tikToets("Backspace");
    EXPECT_EQ(veld->keyboardtext, "");
    EXPECT_EQ(kb().keyboardCaps, "on");
    EXPECT_EQ(label(0, 0), "Q");

    spel->typ("Kees ok");
    EXPECT_EQ(veld->keyboardtext, "Kees ok");
    spel->tikToets("Backspace");
    spel->tikToets("Backspace");
    EXPECT_EQ(veld->keyboardtext, "Kees ");
    EXPECT_EQ(kb().keyboardCaps, "off");
    EXPECT_EQ(veld->tekst->text(), "Kees ");
}

TEST_F(KeyboardTest, PasswordShowsStarsAndTheLastCharacterInClear) {
    auto drie = maakVeld(0.3f, "password", "abc");
    auto een = maakVeld(0.45f, "password", "x");
    open(drie);
    EXPECT_EQ(drie->tekst->text(), "***");
    spel->tikToets("D");
    EXPECT_EQ(drie->tekst->text(), "***d");
    spel->tikToets("5");
    EXPECT_EQ(drie->tekst->text(), "****5");
    // A key that is no single character hides the last one too.
    spel->tikToets("Shift");
    EXPECT_EQ(drie->tekst->text(), "*****");
    spel->tikToets("F");
    EXPECT_EQ(drie->tekst->text(), "*****F");
    spel->tikToets("Spatie");
    EXPECT_EQ(drie->tekst->text(), "*******");
    spel->tikToets("Backspace");
    EXPECT_EQ(drie->tekst->text(), "******");
    EXPECT_EQ(drie->keyboardtext, "abcd5F");

    // The text stays anchored at its top-left corner.
    EXPECT_FLOAT_EQ(drie->tekst->anchorX(), 0.0f);
    EXPECT_FLOAT_EQ(drie->tekst->anchorY(), 0.0f);
    EXPECT_FLOAT_EQ(drie->tekst->x(), spel->w() / 1.95f);
    EXPECT_FLOAT_EQ(drie->tekst->y(), 0.3f * spel->h());

    spel->tikToets("G");
    EXPECT_EQ(drie->tekst->text(), "******g");
    killKeyboard();
    EXPECT_EQ(drie->tekst->text(), "*******");

    spel->draaiVoor(400);
    open(een);
    EXPECT_EQ(een->tekst->text(), "*");
}

TEST_F(KeyboardTest, TouchingAnotherFrameMovesTheKeyboardAndAnEmptyPlaceClosesIt) {
    auto naam = maakVeld(0.3f, "text");
    auto wachtwoord = maakVeld(0.45f, "password");
    open(naam);
    spel->draaiVoor(400);
    EXPECT_EQ(naam->keyboardBack->strokeColor(), actief);
    auto groep = kb().keybGroup;

    open(wachtwoord);
    spel->draaiVoor(400);
    EXPECT_TRUE(hoofd().keyboardActive);
    EXPECT_EQ(kb().keybGroup, groep) << "moved without a new slide";
    EXPECT_EQ(kb().keyboardInputTarget, wachtwoord);
    EXPECT_EQ(naam->keyboardBack->strokeColor(), rust);
    EXPECT_EQ(wachtwoord->keyboardBack->strokeColor(), actief);
    spel->tikToets("X");
    EXPECT_EQ(wachtwoord->keyboardtext, "X");
    EXPECT_EQ(naam->keyboardtext, "");

    // Above the keyboard, beside the fields.
    spel->tik(0.1f * spel->w(), 0.1f * spel->h());
    spel->frame();
    spel->draaiVoor(50);
    EXPECT_FALSE(hoofd().keyboardActive);
    EXPECT_EQ(wachtwoord->keyboardBack->strokeColor(), rust);
}

TEST_F(KeyboardTest, MaakKeyboardOpenHoldsForOneHundredMilliseconds) {
    auto veld = maakVeld(0.3f, "text");
    const Ms start = spel->nu();
    showKeyboard(veld, uitlijningLinksBoven, 0.0f, 0.0f);
    EXPECT_TRUE(toetsenbord().maakKeyboardOpen);
    spel->draaiVoor(66);
    EXPECT_TRUE(toetsenbord().maakKeyboardOpen);
    spel->draaiTotDat([&] { return spel->nu() >= start + 100; });
    EXPECT_FALSE(toetsenbord().maakKeyboardOpen);
}

TEST_F(KeyboardTest, AFieldWithoutAPreviousFieldShowsNoVorigeKey) {
    auto naam = maakVeld(0.3f, "text");
    auto wachtwoord = maakVeld(0.45f, "password");
    int vorige = 0;
    int volgende = 0;
    naam->keyboardNextActive = true;
    naam->keyboardNextAction = [&] { ++volgende; };
    wachtwoord->keyboardPrevActive = true;
    wachtwoord->keyboardPrevAction = [&] { ++vorige; };

    open(naam);
    spel->draaiVoor(400);
    EXPECT_FALSE(kb().keyboardKeys[3][0]->effectiveVisible());
    EXPECT_FALSE(kb().keyboardKeysText[3][0]->effectiveVisible());
    EXPECT_TRUE(kb().keyboardKeys[3][2]->effectiveVisible());
    // Its place is the panel now: the touch does nothing and the keyboard stays open.
    spel->tikToets("Vorige");
    spel->draaiVoor(50);
    EXPECT_EQ(vorige, 0);
    EXPECT_TRUE(hoofd().keyboardActive);
    EXPECT_EQ(naam->keyboardtext, "");
    spel->tikToets("Volgende");
    EXPECT_EQ(volgende, 1);

    open(wachtwoord);
    EXPECT_TRUE(kb().keyboardKeys[3][0]->effectiveVisible());
    EXPECT_FALSE(kb().keyboardKeys[3][2]->effectiveVisible());
    spel->tikToets("Vorige");
    EXPECT_EQ(vorige, 1);
    spel->tikToets("Volgende");
    EXPECT_EQ(volgende, 1);
}

TEST_F(KeyboardTest, AFieldTouchedWhileAClosedKeyboardSlidesAwayOpensOneThatStaysOpen) {
    auto veld = maakVeld(0.3f, "text", "Jo");
    open(veld);
    spel->draaiVoor(400);
    auto oud = kb().keybGroup;
    killKeyboard();
    spel->draaiVoor(100);
    open(veld);
    auto nieuw = kb().keybGroup;
    ASSERT_NE(nieuw, oud);
    spel->draaiVoor(400);
    // The removal and the forgetting of the closed keyboard left the new one alone.
    EXPECT_TRUE(oud->isRemoved());
    EXPECT_FALSE(nieuw->isRemoved());
    EXPECT_TRUE(hoofd().keyboardActive);
    EXPECT_EQ(kb().keyboardInputTarget, veld);
    EXPECT_FLOAT_EQ(nieuw->y(), 0.0f);
    spel->tikToets("E");
    EXPECT_EQ(veld->keyboardtext, "Joe");
}

TEST_F(KeyboardTest, AClosingKeyboardTypesNothing) {
    auto veld = maakVeld(0.3f, "text");
    open(veld);
    spel->draaiVoor(400);
    killKeyboard();
    // Its keys are still on the way down; a touch there goes to what lies beneath.
    spel->tik(0.5f * 0.07f * spel->w(), 0.65f * spel->h());
    spel->frame();
    EXPECT_EQ(veld->keyboardtext, "");
}

TEST_F(KeyboardTest, KeyFaceTurnsLightBlueWhileTouched) {
    auto veld = maakVeld(0.3f, "text");
    open(veld);
    spel->draaiVoor(400);
    const Vec2 q = spel->toetsPlek("Q");
    const Color grijs = kb().keyboardKeys[0][1]->fillColor();
    spel->raakAan(q.x, q.y);
    spel->frame();
    const Color blauw = kb().keyboardKeys[0][0]->fillColor();
    EXPECT_NE(blauw, grijs);
    EXPECT_GT(blauw.b, blauw.r);
    spel->laatLos(q.x, q.y);
    spel->frame();
    EXPECT_EQ(kb().keyboardKeys[0][0]->fillColor(), grijs);
    EXPECT_EQ(veld->keyboardtext, "Q");
}

TEST_F(KeyboardTest, KillKeyboardWhenClosedDoesNothing) {
    killKeyboard();
    EXPECT_FALSE(hoofd().keyboardActive);
    EXPECT_EQ(kb().keybGroup, nullptr);
}

} // namespace
} // namespace sw::client
