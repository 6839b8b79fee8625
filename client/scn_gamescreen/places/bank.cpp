/*
 * Runs the cash machine screen, where the player moves money between cash and the bank account.
 * Touched keys, typed keys and the screen's own close action meet in touchBankKnop, which asks the
 * tour for leave, lets doeKnop act on the current page and then reports the key. The page name and
 * the typed amount live in the shared BankStaat; the page decides what a key means. A confirmed
 * amount goes to the server, and only the answer in updateBank changes the balances and brings
 * back the main page.
 */
#include "scn_gamescreen/places/bank.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "getal.hpp"
#include "net.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "tourpoort.hpp"
#include "widgets/knop.hpp"
#include "widgets/numpad.hpp"
#include "widgets/tekst.hpp"
#include "widgets/wachtklok.hpp"

#include <cmath>

namespace sw::client {

namespace {

constexpr const char* schermNaam = "bank";
// Keys are numbered 1 to 18: 1 to 3 left of the display, 4 to 6 right of it, 7 to 15 for the
// digits 1 to 9, then C, zero and Stop. The digit arithmetic, the layout and the tour steps all
// rely on this order.
constexpr int knopLinks = 3;
constexpr int knopRechts = 6;
constexpr int knopC = 16;
constexpr int knopNul = 17;
constexpr int knopStop = 18;

const Color achtergrond = Color::rgb8(28, 34, 44);
const Color schermKleur = Color::rgb8(10, 38, 34);
const Color schermTekst = Color::rgb8(150, 255, 190);
const Color geel = Color::rgb8(250, 214, 80);
const Color rood = Color::rgb8(230, 80, 70);

// The key each tutorial step opens: step 15 is entry 0.
constexpr std::array<int, 6> introKnoppen{knopLinks, 11, knopNul, knopNul, knopLinks, knopStop};

// A deposit is limited by the cash in hand, any other page by the bank balance.
Geld paginaMaximum(const std::string& pagina) {
    const SpelStaat& s = spelStaat();
    return pagina == "storten" ? s.geldContant : s.geldBank;
}

void zetRegel(const std::shared_ptr<Text>& regel, const std::string& tekst) {
    if (!regel) return;
    regel->setText(tekst);
    // Fitted after the text is set, since the width to fit is that of the new text.
    pasIn(*regel, 0.33f * app().scherm.screenW);
}

void toonBedrag() {
    const BankStaat& b = bankStaat();
    // An empty amount is only shown as 0; bankGetal itself stays empty, which keeps the confirm
    // key from sending it.
    zetRegel(
        b.bankTextRegelC,
        lang().tekst("bank_toetsbedrag", {b.bankGetal.empty() ? std::string("0") : b.bankGetal}));
}

// One key: its back, the pressed back over it while touched, and its caption on top.
void maakBankKnop(Group& g, int knop, Vec2 plek, Vec2 maat, const std::string& opschrift,
                  Color tint) {
    BankStaat& b = bankStaat();
    b.knopPlek[static_cast<std::size_t>(knop - 1)] = plek;
    b.knopMaat[static_cast<std::size_t>(knop - 1)] = maat;
    const bool breed = knop <= 6;
    const std::string factor = breed ? "1.5" : "1";
    auto back =
        newImage(g, "images/knoppen/knop" + factor + ".png", plek.x, plek.y, maat.x, maat.y);
    auto druk =
        newImage(g, "images/knoppen/knoppress" + factor + ".png", plek.x, plek.y, maat.x, maat.y);
    druk->setVisible(false);
    std::shared_ptr<Object> vlak = back;
    if (!opschrift.empty()) {
        vlak = newImage(g, "images/knoppen/" + opschrift + ".png", plek.x, plek.y, maat.x, maat.y);
        // The caption carries the key's colour: yellow C, red Stop, as on a cash machine.
        vlak->setFillColor(tint);
    }
    // The handlers hold the images weakly, so that back and pressed back do not keep themselves or
    // each other alive through their own handlers once the screen is gone.
    const std::weak_ptr<Image> rust = back;
    const std::weak_ptr<Image> ingedrukt = druk;
    auto maakActief = [&](const std::shared_ptr<Object>& o) {
        maakKnopActief(
            o, plaatsPoort([knop] { return tourLaat("bank.knop", knop); }),
            [rust, ingedrukt] {
                if (auto r = rust.lock()) r->setVisible(false);
                if (auto d = ingedrukt.lock()) d->setVisible(true);
            },
            [rust, ingedrukt] {
                if (auto r = rust.lock()) r->setVisible(true);
                if (auto d = ingedrukt.lock()) d->setVisible(false);
            },
            [knop](const TouchEvent&) { touchBankKnop(knop); });
    };
    maakActief(vlak);
    // A key without a caption is touched on its back, which hides while pressed: the pressed
    // back takes the end of the touch.
    if (vlak == back) maakActief(druk);
}

void verstuur() {
    const BankStaat& b = bankStaat();
    // The page name is part of the action: "storten" sends "geldstorten" and "opnemen" sends
    // "geldopnemen", so renaming a page changes the request.
    askServer(Verzoek{{"actie", "geld" + b.bankPagina}, {"bedrag", b.bankGetal}}, updateBank,
              plaatsGeweigerd);
}

// The key acts, by the first rule that fits.
void doeKnop(int knop) {
    BankStaat& b = bankStaat();
    const bool subPagina = b.bankPagina == "storten" || b.bankPagina == "opnemen";
    if (knop == knopStop) {
        killBank();
        return;
    }
    // The side keys change meaning with the page: key 6 goes back here but opens the withdrawal
    // page on main, and key 3 opens the deposit page on main but confirms on the other two.
    if (subPagina && knop == knopRechts) {
        toonBankPagina("main");
        return;
    }
    if (b.bankPagina == "main" && (knop == knopLinks || knop == knopRechts)) {
        // Each visit to a page starts without an amount, also after an earlier trade or a step
        // back.
        b.bankGetal.clear();
        toonBankPagina(knop == knopLinks ? "storten" : "opnemen");
        return;
    }
    if (subPagina && knop >= 7 && knop <= 17) {
        b.bankGetal = bankToets(b.bankGetal, knop, paginaMaximum(b.bankPagina));
        toonBedrag();
        return;
    }
    // Confirming needs a typed amount and no request under way, so a second press before the
    // answer does not send the trade twice.
    if (subPagina && knop == knopLinks && !b.bankGetal.empty() && !verzoekLoopt()) verstuur();
}

} // namespace

BankStaat& bankStaat() {
    return app().state<BankStaat>();
}

// Returns the amount after one key. With "12" and a maximum of 100, key 9 adds the digit 3, and
// the resulting 123 is cut to "100". Keys other than digits and C leave the amount as it was, as
// does a digit once the maximum length is reached.
std::string bankToets(const std::string& getal, int knop, Geld maximum) {
    std::string nieuw = getal;
    if (knop == knopC) {
        if (!nieuw.empty()) nieuw.pop_back();
    } else if (knop >= 7 && knop <= knopNul) {
        if (nieuw.size() >= bankGetalMaxLengte) return getal;
        nieuw.push_back(knop == knopNul ? '0' : static_cast<char>('0' + (knop - 6)));
    } else {
        return getal;
    }
    // Erasing the last digit gives an empty amount, not "0".
    if (nieuw.empty()) return nieuw;
    const auto waarde = leesGetal(nieuw);
    // A number too long to hold is past every maximum too.
    if (!waarde || *waarde > maximum) nieuw = std::to_string(std::max<Geld>(maximum, 0));
    return nieuw;
}

// Turns a keypad index into a key of the machine, 0 for none. Index 1 is zero and 2 to 10 are the
// digits 1 to 9, so index 4 becomes key 9, the digit 3. OK counts only off the main page, where
// key 3 confirms instead of opening the deposit page.
int bankKnopVoorToets(int index, const std::string& pagina) {
    if (index == 1) return knopNul;
    if (index >= 2 && index <= 10) return index + 5;
    if (index == numpadToetsC) return knopC;
    if (index == numpadToetsAnnuleren) return knopStop;
    if (index == numpadToetsOk && pagina != "main") return knopLinks;
    return 0;
}

// Steps 15 to 20 give keys 3, 11, 17, 17, 3 and 18: open the deposit page, type 500, confirm and
// stop. Other steps give 0, which is no key.
int bankIntroKnop(int stap) {
    if (stap < 15 || stap > 20) return 0;
    return introKnoppen[static_cast<std::size_t>(stap - 15)];
}

// Step 0 leaves every key open; a step without a key of its own opens none of them.
bool bankKnopActief(int knop, int stap) {
    return stap == 0 || bankIntroKnop(stap) == knop;
}

void bezoekBank() {
    App& a = app();
    Group& g = openPlaatsScherm(schermNaam, achtergrond, [] { touchBankKnop(knopStop); });
    BankStaat& b = bankStaat();
    // Clears the previous visit's page and amount; it must come before the keys are built, because
    // maakBankKnop records their places here.
    b = BankStaat{};
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;

    // The machine's front; the display, the keys and the texts lie in its frames.
    newImage(g, "images/pinautomaat.png", w / 2.0f, h / 2.0f, plaatsBreedte(), h);
    b.bankScherm = newRoundedRect(g, 0.5f * w, 0.27f * h, 0.36f * w, 0.36f * h, 0.01f * h);
    b.bankScherm->setFillColor(schermKleur);

    const std::string& font = a.constanten.typewriterFont;
    b.bankTextRegelA =
        plaatsTekst(g, "", 0.5f * w, 0.14f * h, h / 20.0f, schermTekst, 0.5f, 0.5f, font);
    b.bankTextRegelB =
        plaatsTekst(g, "", 0.5f * w, 0.22f * h, h / 24.0f, schermTekst, 0.5f, 0.5f, font);
    b.bankTextRegelC =
        plaatsTekst(g, "", 0.5f * w, 0.30f * h, h / 24.0f, schermTekst, 0.5f, 0.5f, font);
    b.bankSchermLabelATekst =
        plaatsTekst(g, "", 0.33f * w, 0.405f * h, h / 26.0f, schermTekst, 0.0f, 0.5f, font);
    b.bankSchermLabelBTekst =
        plaatsTekst(g, "", 0.67f * w, 0.405f * h, h / 26.0f, schermTekst, 1.0f, 0.5f, font);

    // The soft keys beside the display, from top to bottom; 3 and 6 stand beside the labels.
    const Vec2 zacht{0.055f * w, 0.075f * h};
    for (int i = 0; i < 3; ++i) {
        // The third key of each column lies at 0.165 + 2 * 0.12 = 0.405 of the height, the line of
        // the two labels.
        const float y = (0.165f + 0.12f * static_cast<float>(i)) * h;
        maakBankKnop(g, 1 + i, {0.275f * w, y}, zacht, "", Color::white());
        maakBankKnop(g, 4 + i, {0.725f * w, y}, zacht, "", Color::white());
    }
    // The keypad: 1 2 3 / 4 5 6 / 7 8 9 / C 0 Stop.
    const float pitch = 0.105f * h;
    const Vec2 toets{0.095f * h, 0.095f * h};
    for (int knop = 7; knop <= aantalBankKnoppen; ++knop) {
        const int i = knop - 7;
        // Column is i % 3 and row i / 3, centred on the middle column: Stop, key 18, has i = 11
        // and so lands in the right column of the fourth row.
        const Vec2 plek{0.5f * w + static_cast<float>(i % 3 - 1) * pitch,
                        0.56f * h + static_cast<float>(i / 3) * pitch};
        std::string opschrift = std::to_string(knop - 6);
        Color tint = Color::white();
        if (knop == knopC) {
            opschrift = "c";
            tint = geel;
        } else if (knop == knopNul) {
            opschrift = "0";
        } else if (knop == knopStop) {
            opschrift = "stop";
            tint = rood;
        }
        maakBankKnop(g, knop, plek, toets, opschrift, tint);
    }
    toonBankPagina("main");
    // A key typed on the computer acts as its key touched: the same gate, the same tour step.
    plaatsStaat().echtToetsenbord = koppelNumpadToetsenbord([](int index) {
        const int knop = bankKnopVoorToets(index, bankStaat().bankPagina);
        if (knop != 0 && plaatsSchermOpen(schermNaam) && plaatsPoort(nullptr)())
            touchBankKnop(knop);
    });

    tourMeld("bank.open");
}

void toonBankPagina(const std::string& pagina) {
    const Lang& l = lang();
    const SpelStaat& s = spelStaat();
    BankStaat& b = bankStaat();
    b.bankPagina = pagina;
    if (pagina == "main") {
        zetRegel(b.bankTextRegelA, l.tekst("bank_overzicht"));
        zetRegel(b.bankTextRegelB, l.tekst("bank_saldo", {s.geldBank}));
        zetRegel(b.bankTextRegelC, l.tekst("bank_contant", {s.geldContant}));
        if (b.bankSchermLabelATekst) b.bankSchermLabelATekst->setText(l.tekst("bank_storten"));
        if (b.bankSchermLabelBTekst) b.bankSchermLabelBTekst->setText(l.tekst("bank_opnemen"));
    } else {
        zetRegel(b.bankTextRegelA, l.tekst(pagina == "storten" ? "bank_storten" : "bank_opnemen"));
        zetRegel(b.bankTextRegelB, l.tekst("bank_max", {paginaMaximum(pagina)}));
        toonBedrag();
        if (b.bankSchermLabelATekst) b.bankSchermLabelATekst->setText(l.tekst("bank_akkoord"));
        if (b.bankSchermLabelBTekst) b.bankSchermLabelBTekst->setText(l.tekst("knop_terug"));
    }
    // The two labels share the display's lower edge.
    const float labelBreedte = 0.16f * app().scherm.screenW;
    // The left label runs from 0.33 to at most 0.49 of the width and the right one from 0.67 back
    // to 0.51, so long translations cannot meet.
    if (b.bankSchermLabelATekst) pasIn(*b.bankSchermLabelATekst, labelBreedte);
    if (b.bankSchermLabelBTekst) pasIn(*b.bankSchermLabelBTekst, labelBreedte);
}

void touchBankKnop(int knop) {
    // The tour is asked here as well, because typed keys and the screen's close action arrive
    // without the per-key gate of the touched keys.
    if (knop < 1 || knop > aantalBankKnoppen || !tourLaat("bank.knop", knop)) return;
    doeKnop(knop);
    // The tour may move on once the key has acted.
    tourMeld("bank.knop", knop);
}

void killBank() {
    // Inside the tour the controls stay held; the tour gives them back at its end.
    sluitPlaatsScherm(schermNaam, tourLaat("bediening.terug"));
    // With the texts released, zetRegel and the label checks find null and skip them.
    BankStaat& b = bankStaat();
    b.bankScherm.reset();
    b.bankTextRegelA.reset();
    b.bankTextRegelB.reset();
    b.bankTextRegelC.reset();
    b.bankSchermLabelATekst.reset();
    b.bankSchermLabelBTekst.reset();
}

void updateBank(const net::XmlElement& root) {
    closeWachtklok();
    SpelStaat& s = spelStaat();
    // A balance that cannot be read keeps its old value. Both are stored before the page is drawn,
    // since toonBankPagina reads them from the game state.
    if (auto v = leesGetal(root.childText(2))) s.geldContant = *v;
    if (auto v = leesGetal(root.childText(3))) s.geldBank = *v;
    // The answer may come after Stop (the tour moves on without waiting for it).
    if (plaatsSchermOpen(schermNaam)) toonBankPagina("main");
    updateFinancien();
    updateStats();
}

} // namespace sw::client
