// The tables of drugs and of means of transport against what reads them: the server's status
// answer names each owned means as the transport table expects, every picture of the table is
// among the game's resources, and each row has its name in both languages.

#include "drugs.hpp"
#include "game/actions.hpp"
#include "game/rules.hpp"
#include "vervoermiddelen.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace sw::client {
namespace {

namespace game = sw::game;

// The text of the status element `naam` for a game that owns (or not) means `positie`.
std::optional<std::string> bezitInStatus(int positie, bool bezit, std::string_view naam) {
    game::Game g;
    g.owned[static_cast<std::size_t>(positie - 1)] = bezit;
    std::optional<game::Game> spel{g};
    game::Random rng(1);
    const game::Answer a = game::act(game::builtInRules(), "status", {}, spel, rng, 1'000'000);
    if (a.status != "ok") return std::nullopt;
    for (const game::Element& e : a.elements)
        if (e.name == naam) return e.text;
    return std::nullopt;
}

TEST(Tabellen, EachMeansIsOwnedUnderTheNameTheServersStatusUses) {
    for (int positie = 1; positie <= static_cast<int>(vervoerTabel.size()); ++positie) {
        const VervoerRij& rij = vervoerRij(positie);
        SCOPED_TRACE(std::string(rij.beeld));
        // Walking is every player's; the server names no element for it.
        if (positie == 1) {
            EXPECT_TRUE(rij.bezitElement.empty());
            continue;
        }
        ASSERT_FALSE(rij.bezitElement.empty());
        EXPECT_EQ(bezitInStatus(positie, true, rij.bezitElement), std::optional<std::string>("ja"));
        EXPECT_EQ(bezitInStatus(positie, false, rij.bezitElement),
                  std::optional<std::string>("nee"));
    }
}

TEST(Tabellen, EveryRowHasItsPictureAndItsNameInBothLanguages) {
    const std::filesystem::path bronnen = STRAATWAARDE_TEST_RESOURCES;
    for (const VervoerRij& rij : vervoerTabel) {
        const std::string beeld = "images/transport_" + std::string(rij.beeld) + ".png";
        EXPECT_TRUE(std::filesystem::exists(bronnen / beeld)) << beeld;
    }
    // A name missing from a table shows its key; each row's name is its own.
    for (const char* taal : {"en", "nl"}) {
        std::ostringstream log;
        const Lang lang = maakLang(taal, log);
        const std::vector<std::string> drugs = maakDrugsNamen(lang);
        ASSERT_EQ(drugs.size(), drugTabel.size());
        for (std::size_t i = 0; i < drugs.size(); ++i) {
            EXPECT_NE(drugs[i], drugTabel[i].naamSleutel) << taal;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_NE(drugs[i], drugs[j]) << taal;
        }
        const std::vector<std::string> vervoer = maakVervoerNamen(lang);
        ASSERT_EQ(vervoer.size(), vervoerTabel.size());
        for (std::size_t i = 0; i < vervoer.size(); ++i)
            EXPECT_NE(vervoer[i], vervoerTabel[i].naamSleutel) << taal;
        EXPECT_EQ(log.str(), "") << taal;
    }
}

} // namespace
} // namespace sw::client
