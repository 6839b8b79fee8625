// The app's screens decide what the server books: each decision a screen makes from the
// numbers the app holds is held against the server's own rules for the same case.

#include "app_numbers/numbers.hpp"
#include "game/actions.hpp"
#include "game/rules.hpp"
#include "scn_gamescreen/fight/vechtscherm.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/places/hoeren.hpp"
#include "scn_gamescreen/places/plaatsen.hpp"
#include "scn_gamescreen/places/wapens.hpp"
#include "scn_gamescreen/places/woekeraar.hpp"
#include "scn_gamescreen/places/ziekenhuis.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sw::client {
namespace {

namespace game = sw::game;

// The server's answer to one action on a game in `wijk` with this much cash.
struct Geboekt {
    std::string status;
    game::Game na;
};
// Plays one action on a copy of the game, so a caller can try several from the same start. The
// fixed seed and clock give the same outcome on each run. When the action ends the game, the game
// as it was before the action is returned.
Geboekt boek(game::Game g, int wijk, const std::string& actie, const game::Fields& velden) {
    g.district = wijk;
    std::optional<game::Game> spel{g};
    game::Random rng(1);
    const game::Answer a = game::act(game::builtInRules(), actie, velden, spel, rng, 1'000'000);
    return {a.status, spel.value_or(g)};
}

// The loan is set to zero here, so that the tests do not depend on what a new game owes.
game::Game rijk(Geld contant) {
    game::Game g;
    g.cash = contant;
    g.loan = 0;
    return g;
}

TEST(AppNumbers, TheHospitalsPriceIsWhatTheServerTakes) {
    // One step above nothing, a value in between and one step below full health. Cash is ample, so
    // the price shows as the difference in cash.
    for (const int gezondheid : {1, 37, 99}) {
        game::Game g = rijk(10'000'000);
        g.health = gezondheid;
        const Geboekt b = boek(g, app_numbers::hospitalDistrict, "opereer", {});
        ASSERT_EQ(b.status, "ok") << gezondheid;
        EXPECT_EQ(g.cash - b.na.cash, prijsZiekenhuis(gezondheid)) << gezondheid;
        EXPECT_EQ(b.na.health, app_numbers::maxHealth);
    }
    // Full health has no price to compare; here the app's own refusal is tested, with money enough
    // to pay.
    EXPECT_EQ(ziekenhuisUitkomst(100, 10'000'000), ZiekenhuisUitkomst::gezond);
}

// Every place the visit button opens is the place whose actions the server takes there.
TEST(AppNumbers, EachDistrictOpensThePlaceTheServerServesThere) {
    struct Plek {
        Plaats plaats;
        const char* actie;
        game::Fields velden;
    };
    // One small action for each place, with a million in cash, so that a refusal comes from the
    // district and not from the money. The hospital is missing because it needs a wounded player;
    // it has its own loop below.
    const std::vector<Plek> plekken{
        {Plaats::woekeraar, "leen", {{"bedrag", "5000"}}},
        {Plaats::hoeren, "huurhoer", {{"aantal", "1"}}},
        {Plaats::bank, "geldstorten", {{"bedrag", "1"}}},
        {Plaats::wapenhandelaar, "koopwapen", {{"id", "4"}}},
    };
    for (int wijk = 1; wijk <= app_numbers::districtCount; ++wijk)
        for (const Plek& p : plekken) {
            const bool hier = boek(rijk(1'000'000), wijk, p.actie, p.velden).status == "ok";
            // Comparing the two booleans checks both directions: a place the server does not serve
            // there fails, and so does an action it takes in a district where the app opens
            // something else.
            EXPECT_EQ(hier, plaatsVanWijk(wijk) == p.plaats) << p.actie << " in " << wijk;
        }
    game::Game gewond = rijk(1'000'000);
    gewond.health = 50;
    for (int wijk = 1; wijk <= app_numbers::districtCount; ++wijk)
        EXPECT_EQ(boek(gewond, wijk, "opereer", {}).status == "ok",
                  plaatsVanWijk(wijk) == Plaats::ziekenhuis)
            << wijk;
}

TEST(AppNumbers, TheMostTheKeypadOffersIsWhatThePocketTakes) {
    // Ten million in cash at a price of 1 leaves the pocket as the limit. The group size is varied
    // because the room depends on it, from nobody up to the maximum.
    for (const int hoeren : {0, 3, app_numbers::maxProstitutes}) {
        game::Game g;
        g.prostitutes = hoeren;
        EXPECT_EQ(koopMaximum(10'000'000, 1, hoeren, 0), game::pocketRoom(game::builtInRules(), g))
            << hoeren;
    }
}

TEST(AppNumbers, TheGunAndTheGroupAreRefusedWhereTheServerRefusesThem) {
    // The weapons run from none to three more than the group, so 0 to 3 and 0 to 7, which compares
    // app and server on both sides of the group's size.
    for (const int hoeren : {0, 4})
        for (int wapens = 0; wapens <= hoeren + 3; ++wapens) {
            game::Game g = rijk(1'000'000);
            g.prostitutes = hoeren;
            g.weapons = wapens;
            const bool server =
                boek(g, app_numbers::armsDealerDistrict, "koopwapen", {{"id", "4"}}).status == "ok";
            EXPECT_EQ(wapenUitkomst(wapenTeKoop, wapens, hoeren, 1'000'000) == "wapens_wapenkopen",
                      server)
                << hoeren << " prostitutes, " << wapens << " weapons";
        }
    // Just enough cash for one more gun, and one short of it.
    for (const Geld contant : {prijsWapen, prijsWapen - 1})
        EXPECT_EQ(wapenUitkomst(wapenTeKoop, 0, 0, contant) == "wapens_wapenkopen",
                  boek(rijk(contant), app_numbers::armsDealerDistrict, "koopwapen", {{"id", "4"}})
                          .status == "ok")
            << contant;
    // The cash is exactly three times the app's price: 1 and 3 can be paid, 10 cannot. Starting at
    // the maximum tests the limit on the group apart from the money.
    for (const int al : {0, 7, app_numbers::maxProstitutes})
        for (const int n : {1, 3, 10}) {
            const Geld contant = 3 * prijsHoer;
            game::Game g = rijk(contant);
            g.prostitutes = al;
            const bool server = boek(g, app_numbers::prostitutesDistrict, "huurhoer",
                                     {{"aantal", std::to_string(n)}})
                                    .status == "ok";
            // The app's button gets the number wanted, the number present and what the cash can
            // buy; its being enabled must equal the server's "ok".
            EXPECT_EQ(hoerenKnopAan(n, al, berekenMaxHoeren(contant)), server) << al << " + " << n;
        }
}

TEST(AppNumbers, TheLoanSharkAsksForWhatTheServerLends) {
    // The pairs 45'000 and 45'001, and 50'000 and 50'001, lie one apart, so that a limit taken as
    // "below" on one side and "up to" on the other shows.
    for (const Geld lening : {0LL, 40'000LL, 45'000LL, 45'001LL, 50'000LL, 50'001LL}) {
        game::Game g = rijk(0);
        g.loan = lening;
        // boek() takes the game by value, so each attempt starts from the same loan and earlier
        // ones do not add up.
        const auto leen = [&](Geld bedrag) {
            return boek(g, app_numbers::loanSharkDistrict, "leen",
                        {{"bedrag", std::to_string(bedrag)}})
                       .status == "ok";
        };
        for (const int knop : {1, 3}) {
            // An empty action means that the app refuses. Otherwise the amount it settles on is
            // tried on the server, whichever button was pressed.
            const WoekeraarUitkomst u = woekeraarUitkomst(knop, lening, 0);
            if (u.actie.empty()) {
                // Refused by the app: the server lends neither amount.
                EXPECT_FALSE(leen(app_numbers::loanSmall) || leen(app_numbers::loanLarge))
                    << lening;
            } else {
                EXPECT_TRUE(leen(u.bedrag)) << lening << ", button " << knop;
            }
        }
        // The large loan is asked for exactly where the server grants it.
        EXPECT_EQ(woekeraarUitkomst(3, lening, 0).bedrag == app_numbers::loanLarge,
                  leen(app_numbers::loanLarge))
            << lening;
    }
}

// The app rolls below its chance; the server books a claim by the chance of that roll.
TEST(AppNumbers, TheDiceRollByTheChancesTheServerJudges) {
    // The app's number lies one above its chance in percent, and the server counts in hundredths
    // of a percent: 26 in the app matches (26 - 1) * 100 = 2500 on the server.
    for (const int doelen : {0, 1, 4, 11}) {
        game::Fight politie;
        politie.opponent = game::Opponent::police;
        politie.officers = doelen;
        EXPECT_EQ(game::hitChance(game::builtInRules(), politie), (schietKans(doelen) - 1) * 100)
            << doelen;
    }
    // Fleeing converts the same way, but depends on the size of the group instead of the number of
    // officers.
    for (const int hoeren : {0, 5, 10}) {
        game::Game g;
        g.prostitutes = hoeren;
        EXPECT_EQ(game::fleeChance(game::builtInRules(), g), (vluchtKans(hoeren) - 1) * 100)
            << hoeren;
    }
}

} // namespace
} // namespace sw::client
