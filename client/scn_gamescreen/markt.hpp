#pragma once

// The drug market, the panel at the right of the game screen: the eleven drugs with the
// district's prices, what the player carries and at what price, and a buy and a sell button
// per drug. Amounts go through the numeric keypad; the server sets every price and decides
// every trade. The panel also shows the sign of the district the player is in.

#include "display/group.hpp"
#include "display/image.hpp"
#include "display/sprite.hpp"
#include "display/text.hpp"
#include "input/touch_event.hpp"
#include "net/xml_tree.hpp"
#include "scn_gamescreen/spel.hpp"

#include <array>
#include <memory>
#include <string>

namespace sw::client {

struct MarktRij {
    std::shared_ptr<Text> naam;
    std::shared_ptr<Sprite> koopKnop;
    std::shared_ptr<Text> prijs;
    std::shared_ptr<Text> inZak;
    std::shared_ptr<Sprite> verkoopKnop;
    // As the server sent them.
    std::string voorraad = "0";
    std::string betaald = "0";
};

struct MarktStaat {
    std::shared_ptr<Image> achtergrond;
    std::shared_ptr<Group> inhoud;
    std::shared_ptr<Text> handelLabel;
    std::shared_ptr<Sprite> sluitKnop;
    std::array<std::shared_ptr<Image>, aantalWijken> borden;
    std::array<MarktRij, aantalDrugs> rijen;
};

MarktStaat& marktStaat();

// The largest purchase: what the cash pays for and the pocket holds, whichever is less. Below
// 0 when more is carried than the pocket holds.
long long koopMaximum(Geld contant, long long prijs, int hoeren, long long voorraad);

// Builds the parked background, the content group and the label on top of `scherm`.
void bouwMenuRechts(Group& scherm);
void menuRechtsInvulling();
bool ontouchMenuRechts(const TouchEvent& event);
bool ontouchMenuRechtsSluiten(const TouchEvent& event);
// Reads the answer's `drugs` element into the rows and recomputes drugsVoorraad.
void updateDrugsPrijzen(const net::XmlElement& root);
// Shows the sign of district `wijk` and hides the other seven.
void toonBord(int wijk);
bool onDrugsPlusTouch(const TouchEvent& event, int drug);
bool onDrugsMinTouch(const TouchEvent& event, int drug);
void bevestigKoop();
void bevestigVerkoop();
void bevestigKoopListener(const net::XmlElement& root);
void bevestigVerkoopListener(const net::XmlElement& root);

} // namespace sw::client
