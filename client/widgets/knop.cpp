#include "widgets/knop.hpp"

#include <string_view>

namespace sw::client {

namespace {

constexpr std::string_view drukAchtervoegsel = "press";

bool eindigtOp(const std::string& tekst, std::string_view eind) {
    return tekst.size() >= eind.size() &&
           tekst.compare(tekst.size() - eind.size(), eind.size(), eind) == 0;
}

} // namespace

std::string drukLook(const std::string& rust) {
    if (rust == "menunormal") return "menupress";
    if (eindigtOp(rust, drukAchtervoegsel)) return rust;
    return rust + std::string(drukAchtervoegsel);
}

std::string rustLook(const std::string& look) {
    if (look == "menupress") return "menunormal";
    if (!eindigtOp(look, drukAchtervoegsel)) return look;
    return look.substr(0, look.size() - drukAchtervoegsel.size());
}

bool isUitgeschakeld(const std::string& look) {
    return eindigtOp(look, "disabled");
}

void maakKnopActief(const std::shared_ptr<Object>& vlak, KnopPoort poort,
                    std::function<void()> indrukken, std::function<void()> loslaten,
                    KnopActie actie) {
    if (!vlak) return;
    vlak->setTouchListener([poort = std::move(poort), indrukken = std::move(indrukken),
                            loslaten = std::move(loslaten),
                            actie = std::move(actie)](const TouchEvent& event) {
        if (poort && !poort()) return true;
        if (event.phase == TouchPhase::began) {
            if (indrukken) indrukken();
        } else if (event.phase == TouchPhase::ended) {
            if (loslaten) loslaten();
            // A copy: the action may remove the button, and this closure with it.
            const KnopActie doe = actie;
            if (doe) doe(event);
        }
        return true;
    });
}

void spriteKnop(const std::shared_ptr<Sprite>& knop, KnopPoort poort, KnopActie actie) {
    if (!knop) return;
    const std::weak_ptr<Sprite> zwak = knop;
    // The disabled look shuts the gate before the caller's own gate is asked.
    KnopPoort volledig = [zwak, poort = std::move(poort)] {
        const auto k = zwak.lock();
        if (!k || isUitgeschakeld(k->sequence())) return false;
        return !poort || poort();
    };
    maakKnopActief(
        knop, std::move(volledig),
        [zwak] {
            if (const auto k = zwak.lock()) k->setSequence(drukLook(k->sequence()));
        },
        [zwak] {
            if (const auto k = zwak.lock()) k->setSequence(rustLook(k->sequence()));
        },
        std::move(actie));
}

void beeldKnop(const std::shared_ptr<Object>& vlak, const std::shared_ptr<Object>& druk,
               KnopPoort poort, KnopActie actie) {
    const std::weak_ptr<Object> zwak = druk;
    maakKnopActief(
        vlak, std::move(poort),
        [zwak] {
            if (const auto d = zwak.lock()) d->setVisible(true);
        },
        [zwak] {
            if (const auto d = zwak.lock()) d->setVisible(false);
        },
        std::move(actie));
}

} // namespace sw::client
