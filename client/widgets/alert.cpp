#include "widgets/alert.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "net.hpp"
#include "widgets/knop.hpp"
#include "widgets/tekst.hpp"

#include <sstream>

namespace sw::client {

namespace {

const Color grijs = Color::rgb(0.5f, 0.5f, 0.5f);
const Color donkergrijs = Color::rgb(0.2f, 0.2f, 0.2f);

// The centre of button i (from 1) of n, `breedte` wide, on a screen `w` wide.
float knopMidden(int i, int n, float breedte, float w) {
    // A single button sits just right of the middle, where the second of three would be.
    if (n < 2) return 0.25f * w + 1.515f * breedte - breedte / 2.0f;
    // The row fills the middle half of the screen with gaps of 1 % of a button width.
    return 0.25f * w + 1.01f * static_cast<float>(i) * breedte - breedte / 2.0f;
}

// Breaks a message into lines of about `breedte` characters at its spaces, so a long message
// keeps a readable size instead of shrinking to half the screen's width on one line.
std::string breekRegels(const std::string& bericht, std::size_t breedte) {
    std::istringstream woorden(bericht);
    std::string woord;
    std::string uit;
    std::size_t regel = 0;
    while (woorden >> woord) {
        if (regel > 0 && regel + 1 + woord.size() > breedte) {
            uit += '\n';
            regel = 0;
        } else if (regel > 0) {
            uit += ' ';
            ++regel;
        }
        uit += woord;
        regel += woord.size();
    }
    return uit;
}

// Removes the open alert at once, without the 200 ms after it.
void ruimAlertOp() {
    AlertStaat& wg = alertStaat();
    if (!wg.alertGroep) return;
    TouchEvent einde;
    einde.phase = TouchPhase::ended;
    killAlert(einde);
}

} // namespace

AlertStaat::AlertStaat() : timers(engine().timers()) {}

AlertStaat& alertStaat() {
    return app().state<AlertStaat>();
}

bool createAlert(const std::string& tekst, const std::vector<AlertOptie>& opties) {
    App& a = app();
    AlertStaat& wg = alertStaat();
    if (a.hoofd.alertActief || wg.systeemAlertOpen) return false;
    a.hoofd.alertActief = true;

    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;
    wg.alertGroep = newGroup(laag(Laag::alerts));
    Group& groep = *wg.alertGroep;

    // The dimming layer reaches a quarter of the width beyond both edges; it takes no touches.
    wg.alertGrijs = newRect(groep, w / 2.0f, h / 2.0f, w * 1.5f, h);
    wg.alertGrijs->setFillColor(grijs);
    wg.alertGrijs->setAlpha(0.5f);

    wg.alertBox = newRoundedRect(groep, w / 4.4f, h / 4.4f, w / 1.8f, h / 1.8f, 10.0f);
    wg.alertBox->setAnchor(0.0f, 0.0f);
    wg.alertBox->setPosition(w / 4.4f, h / 4.4f);
    wg.alertBox->setFillColor(donkergrijs);

    TextStyle stijl;
    stijl.text = tekst;
    stijl.font = a.constanten.eigenFont;
    stijl.size = h / 16.0f;
    stijl.color = Color::white();
    stijl.align = TextAlign::center;
    wg.alertTekst = a.engine.newText(groep, stijl, w / 2.0f, h / 2.3f);
    // A long text shrinks evenly to half the screen's width; a short one keeps its size.
    pasIn(*wg.alertTekst, w / 2.0f);

    const int n = static_cast<int>(opties.size());
    const float breedte = n < 2 ? w / 4.0f : w / (2.0f * static_cast<float>(n));
    const float hoogte = breedte * 6.0f / 29.0f;
    wg.knopBreedte = breedte;
    wg.alertKnopBack.clear();
    wg.alertKnopPress.clear();
    wg.alertKnop.clear();
    for (int i = 1; i <= n; ++i) {
        const AlertOptie& optie = opties[static_cast<std::size_t>(i - 1)];
        const float x = knopMidden(i, n, breedte, w);
        const float y = 0.7f * h;

        auto back = newImage(groep, "images/knopleeg.png", x, y, breedte, hoogte);
        auto press = newImage(groep, "images/knopleegpress.png", x, y, breedte, hoogte);
        press->setVisible(false);
        // The handler closes the alert, which drops the button; the helper acts on a copy.
        beeldKnop(back, press, nullptr, optie.actie);

        TextStyle label;
        label.text = optie.label;
        label.font = a.constanten.eigenFont;
        label.size = 0.7f * hoogte;
        label.color = Color::white();
        label.align = TextAlign::center;
        auto tekstObject = a.engine.newText(groep, label, x, y);

        wg.alertKnopBack.push_back(std::move(back));
        wg.alertKnopPress.push_back(std::move(press));
        wg.alertKnop.push_back(std::move(tekstObject));
    }
    return true;
}

void killAlert(const TouchEvent& event) {
    AlertStaat& wg = alertStaat();
    if (event.phase == TouchPhase::ended) {
        if (wg.alertGrijs) wg.alertGrijs->removeSelf();
        if (wg.alertBox) wg.alertBox->removeSelf();
        if (wg.alertTekst) wg.alertTekst->removeSelf();
        for (std::size_t i = wg.alertKnopBack.size(); i-- > 0;) {
            wg.alertKnopBack[i]->clearTouchListener();
            wg.alertKnopBack[i]->removeSelf();
            wg.alertKnopPress[i]->removeSelf();
            wg.alertKnop[i]->removeSelf();
        }
        if (wg.alertGroep) wg.alertGroep->removeSelf();
        wg.alertGrijs.reset();
        wg.alertBox.reset();
        wg.alertTekst.reset();
        wg.alertKnopBack.clear();
        wg.alertKnopPress.clear();
        wg.alertKnop.clear();
        wg.alertGroep.reset();
    }
    wg.timers.after(alertNaloopMs, [] {
        if (appLoopt()) app().hoofd.alertActief = false;
    });
}

void infoAlert(const std::string& tekst) {
    alertStaat().alertOpties = {{lang().tekst("alert_ok"), killAlert}};
    createAlert(tekst, alertStaat().alertOpties);
}

void sluitSpelAf() {
    AlertStaat& wg = alertStaat();
    wg.alertOpties = {
        {lang().tekst("alert_ok"),
         [](const TouchEvent& event) {
             killAlert(event);
             verlaatApp(0);
         }},
        {lang().tekst("alert_annuleren"), [](const TouchEvent& event) { killAlert(event); }},
    };
    createAlert(lang().tekst("afsluitenzeker"), wg.alertOpties);
}

void toonAlertVoorSysteem(const std::string& titel, const std::string& bericht,
                          const std::vector<std::string>& knoppen,
                          std::function<void(int knop)> uitkomst) {
    App& a = app();
    AlertStaat& wg = alertStaat();
    if (wg.systeemAlertOpen) return;
    ruimAlertOp();
    a.hoofd.alertActief = false;

    std::vector<std::string> labels = knoppen;
    if (labels.empty()) labels.push_back(lang().tekst("alert_ok"));
    std::vector<AlertOptie> opties;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        opties.push_back({labels[i], [i, uitkomst](const TouchEvent& event) {
                              alertStaat().systeemAlertOpen = false;
                              killAlert(event);
                              if (uitkomst) uitkomst(static_cast<int>(i));
                          }});
    }
    const std::string tekst = bericht.empty() ? titel : titel + "\n" + breekRegels(bericht, 32);
    if (!createAlert(tekst, opties)) return;
    wg.systeemAlertOpen = true;
    // Modal, as the native box: nothing beneath takes a touch while it is open.
    if (wg.alertGrijs) wg.alertGrijs->setTouchListener([](const TouchEvent&) { return true; });
}

void vervangSysteemAlerts(Platform& platform) {
    platform.setAlertFallback([](const std::string& titel, const std::string& bericht,
                                 const std::vector<std::string>& knoppen) {
        if (!appLoopt()) return;
        // The native alerts are the request channel's stop alerts: their Ok leaves the app.
        toonAlertVoorSysteem(titel, bericht, knoppen, [](int knop) {
            if (knop == 0) alertOk();
        });
    });
}

} // namespace sw::client
