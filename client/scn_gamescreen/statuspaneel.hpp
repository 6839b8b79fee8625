#pragma once

// The status panel at the left of the game screen. Open, it shows the visit button, the
// transport row, health, prostitutes and weapons as three buttons that explain themselves,
// the finances and the Menu button; closed, a strip at the left edge keeps health,
// prostitutes, weapons and the pocket load in view. Every change of money or belongings
// refreshes it through updateFinancien and updateStats.

#include "display/group.hpp"
#include "display/image.hpp"
#include "display/sprite.hpp"
#include "display/text.hpp"
#include "input/touch_event.hpp"
#include "scn_gamescreen/spel.hpp"

#include <memory>
#include <string>

namespace sw::client {

__extension__ using GrootGeld = __int128;

struct PaneelStaat {
    std::shared_ptr<Image> achtergrond;
    std::shared_ptr<Group> inhoud;
    std::shared_ptr<Group> strook;
    std::shared_ptr<Sprite> sluitKnop;
    std::shared_ptr<Sprite> bezoekKnop;
    std::shared_ptr<Text> bezoekTekst;
    std::shared_ptr<Text> gezondheidTekst;
    std::shared_ptr<Text> hoerenTekst;
    std::shared_ptr<Text> wapensTekst;
    std::shared_ptr<Text> contantTekst;
    std::shared_ptr<Text> bankTekst;
    std::shared_ptr<Text> leningTekst;
    std::shared_ptr<Text> totaalTekst;
    std::shared_ptr<Text> strookGezondheid;
    std::shared_ptr<Text> strookHoeren;
    std::shared_ptr<Text> strookWapens;
    std::shared_ptr<Text> strookZak;
    // The last total computed; wide enough for any three amounts the server can hold.
    GrootGeld totaalBedrag = 0;
};

PaneelStaat& paneelStaat();

// "$ 100": the currency sign, a space and the amount in full.
std::string geldTekst(GrootGeld bedrag);
// cash + bank - loan, exact for every amount the server can hold ("$ -4900").
std::string totaalTekst(Geld contant, Geld bank, Geld lening);
// The pocket load in whole percent, halves rounded up: 1 unit with 2 prostitutes is 3.
long long zakPercentage(long long voorraad, int hoeren);

// Builds the parked background, the content group and the strip on top of `scherm`.
void bouwMenuLinks(Group& scherm);
// Fills the open panel and the strip from the state.
void menuLinksInvulling();
bool ontouchMenuLinks(const TouchEvent& event);
bool ontouchMenuLinksSluiten(const TouchEvent& event);
// Slides the panel shut and its content out, as the teardown does; the flag follows 300 ms on.
void schuifMenuLinksWeg();
void updateFinancien();
void updateStats();
void updateBezoekKnop(int wijk);
bool ontouchKnopGezondheid(const TouchEvent& event);
bool ontouchKnopHoeren(const TouchEvent& event);
bool ontouchKnopWapens(const TouchEvent& event);

inline constexpr long long paneelSchuifMs = 300;

} // namespace sw::client
