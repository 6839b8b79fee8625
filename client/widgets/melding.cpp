#include "widgets/melding.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "widgets/tekst.hpp"

#include <algorithm>

namespace sw::client {

MeldingStaat::MeldingStaat() : timers(engine().timers()) {}

MeldingStaat& meldingStaat() {
    return app().state<MeldingStaat>();
}

namespace {

// The band's size and place: most of the width, a fourteenth of the height, stacked up from
// near the bottom edge, the newest lowest, clear of the fight's opponent and his figures and
// of the game screen's panels' headers at the top.
float bandHoogte() {
    return app().scherm.screenH / 14.0f;
}

float bandY(std::size_t vanOnder) {
    const float h = bandHoogte();
    return app().scherm.screenH * 0.96f - h * 0.5f - static_cast<float>(vanOnder) * h * 1.1f;
}

void zetOpRij() {
    auto& regels = meldingStaat().regels;
    for (std::size_t i = 0; i < regels.size(); ++i)
        regels[i]->setPosition(app().scherm.screenW / 2.0f, bandY(regels.size() - 1 - i));
}

void verwijder(const std::shared_ptr<Group>& regel) {
    auto& regels = meldingStaat().regels;
    const auto it = std::find(regels.begin(), regels.end(), regel);
    if (it == regels.end()) return;
    (*it)->removeSelf();
    regels.erase(it);
    zetOpRij();
}

} // namespace

void toonMelding(const std::string& tekst) {
    if (tekst.empty()) return;
    App& a = app();
    MeldingStaat& m = meldingStaat();
    if (m.regels.size() >= maxMeldingen) verwijder(m.regels.front());
    const float w = a.scherm.screenW * 0.8f;
    const float h = bandHoogte();
    auto regel = newGroup(laag(Laag::alerts));
    auto band = newRoundedRect(*regel, 0.0f, 0.0f, w, h, 0.25f * h);
    band->setFillColor(Color::rgb(0.08f, 0.05f, 0.07f, 0.85f));
    band->setStrokeColor(Color::rgb(0.95f, 0.8f, 0.3f));
    band->setStrokeWidth(2.0f);
    auto tekstObject =
        maakTekst(*regel, tekst, 0.0f, 0.0f, 0.5f * h, Color::rgb(1.0f, 0.95f, 0.8f), 0.5f, 0.5f);
    pasIn(*tekstObject, 0.94f * w);
    m.regels.push_back(regel);
    zetOpRij();
    const std::weak_ptr<Group> zwak = regel;
    m.timers.after(meldingDuurMs - meldingVervaagMs, [zwak] {
        const auto r = zwak.lock();
        if (!r) return;
        engine().tweenTo(r, {.time = meldingVervaagMs, .alpha = 0.0f});
        meldingStaat().timers.after(meldingVervaagMs, [zwak] {
            if (const auto weg = zwak.lock()) verwijder(weg);
        });
    });
}

void wisMeldingen() {
    MeldingStaat& m = meldingStaat();
    m.timers.cancelAll();
    for (const auto& regel : m.regels)
        regel->removeSelf();
    m.regels.clear();
}

} // namespace sw::client
