/*
 * Checks the English and Dutch text tables and the code that turns them into what the player
 * reads. The expected keys are built here, apart from the tables: a fixed list plus the tutorial
 * keys made from stage letters and line counts, so a key added to or dropped from a table fails
 * until this list follows. Some tests read the raw tables; others go through maakLang, whose
 * result lays the chosen language over English and fills values in. The raw tables matter because
 * a Dutch text that is absent would show up in English there. Tests that build a Lang hand it a
 * string stream, and an empty stream at the end means no lookup was reported as a fault.
 */
#include "drugs.hpp"
#include "translations.hpp"
#include "vervoermiddelen.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace sw::client {
namespace {

// Every key the screens look up, by group, the tutorial lines built from their stage letters.
std::set<std::string> verwachteSleutels() {
    // A set, so a key typed twice here collapses into one and is caught by the total of 239 in
    // BothTablesHoldTheSameKeys. These fixed keys make up 138 of that total, the tutorial lines
    // the other 101.
    std::set<std::string> sleutels = {
        // drug names
        "drugs_lsd", "drugs_cocaine", "drugs_heroine", "drugs_hash", "drugs_wiet", "drugs_speed",
        "drugs_xtc", "drugs_valium", "drugs_paddos", "drugs_peyote", "drugs_pcp",
        // login and registration
        "login_incorrect", "login_bestaat", "login_fout", "login_menulogin", "login_menuregistreer",
        "login_menuafsluiten", "login_naam", "login_wachtwoord", "login_annuleren",
        "login_naamtekort", "login_wachtwoordtekort", "login_naamlengte", "login_naamongeldig",
        // currency and alert buttons
        "valuta", "alert_ok", "alert_annuleren", "alert_ja", "alert_nee",
        // main menu and options
        "ask_for_rating", "ask_to_buy", "hoofdmenu_doorgaan", "hoofdmenu_nieuwspel",
        "hoofdmenu_uitloggen", "hoofdmenu_opties", "hoofdmenu_afsluiten", "opties_muziekaanuit",
        "opties_aan", "opties_uit", "uitloggen_zeker", "nieuwspel_starten", "afsluitenzeker",
        // transport
        "transporttype_lopen", "transporttype_fiets", "transporttype_brommer", "transporttype_auto",
        "transporttype_motor", "transporttype_sportauto", "transport_aanschaf_geengeld",
        "transport_aanschaffen",
        // visit button and hospital
        "bezoek_woekeraar", "bezoek_hoeren", "bezoek_bank", "bezoek_ziekenhuis",
        "bezoek_wapenhandelaar", "bezoek_ziekenhuis_gezond", "bezoek_ziekenhuis_kosten",
        "ziekenhuis_prijstehoog",
        // left and right panel, keypad, back button, update notice
        "menulinks_infoziekenhuis", "menulinks_infohoeren", "menulinks_infowapens",
        "menulinks_financien", "menulinks_fin_contant", "menulinks_fin_bank",
        "menulinks_fin_woekeraar", "menulinks_fin_totaal", "menulinks_knop_menu",
        "menurechts_handel", "menurechts_kopen", "menurechts_prijs", "menurechts_inzak",
        "menurechts_verkopen", "menurechts_niks", "numpad_tekst", "knop_terug", "nieuwe_update",
        // prostitutes
        "hoeren_regela", "hoeren_regelb", "hoeren_regelc", "hoeren_regeld", "hoeren_regele",
        // loan shark
        "woekeraar_regela", "woekeraar_regelb", "woekeraar_leena", "woekeraar_leenb",
        "woekeraar_leenc", "woekeraar_leend", "woekeraar_nietgenoeg", "woekeraar_alles",
        "woekeraar_geenlening", "woekeraar_weiger", "woekeraar_max", "woekeraar_veel",
        "woekeraar_blij", "woekeraar_waarschuw", "woekeraar_goed",
        // notices
        "melding_beroofd", "melding_rivaal", "melding_mannen", "melding_mannenbetaald",
        "melding_mannenklappen", "melding_elders",
        // arms dealer
        "wapens_kies", "wapens_uitverkocht", "wapens_nietmeer", "wapens_geld", "wapens_wapenkopen",
        "wapens_wapenuitverkocht",
        // bank
        "bank_storten", "bank_opnemen", "bank_overzicht", "bank_saldo", "bank_contant", "bank_max",
        "bank_akkoord", "bank_toetsbedrag",
        // fight
        "gevecht_politie", "gevecht_naam", "gevecht_gezondheid", "gevecht_wapens",
        "gevecht_schieten", "gevecht_schietwachten", "gevecht_vluchten", "gevecht_vluchtwachten",
        "gevecht_politiewint", "gevecht_tegenstanderwint", "gevecht_koopwapen", "gevecht_gevlucht",
        "gevecht_tegenstandergevlucht", "gevecht_nietgevlucht", "gevecht_politiedood",
        "gevecht_tegenstanderdood", "gevecht_afwezig_politie", "gevecht_afwezig_naam",
        // tutorial buttons
        "introButton_volgende", "introButton_ja", "introButton_nee", "introButton_sluiten"};
    return sleutels;
}

// The tutorial's stages and how many lines each one has.
std::vector<std::pair<char, int>> introFasen() {
    // The counts add up to 101, which the tutorial test asserts. Adding a line to a stage means
    // raising its count here, the 101 there and the 239 in the tests that check a table's size.
    return {{'A', 6}, {'B', 5}, {'C', 5}, {'D', 3}, {'E', 7}, {'F', 3}, {'G', 5},
            {'H', 5}, {'I', 2}, {'J', 4}, {'K', 4}, {'L', 3}, {'M', 4}, {'N', 1},
            {'O', 4}, {'P', 5}, {'Q', 3}, {'R', 4}, {'S', 3}, {'T', 4}, {'U', 4},
            {'V', 5}, {'W', 4}, {'X', 5}, {'Y', 3}};
}

// Builds the keys in stage order from introFasen: {'D', 3} gives introD_a, introD_b and introD_c.
// The lines of a stage must therefore be lettered from a without gaps in the tables.
std::vector<std::string> introRegelSleutels() {
    std::vector<std::string> sleutels;
    for (const auto& [letter, aantal] : introFasen()) {
        for (int i = 0; i < aantal; ++i) {
            // 'a' + i is an int, so it is cast back to a char before it is appended; with at most
            // 7 lines in a stage the letter stays between a and g.
            sleutels.push_back(std::string("intro") + letter + '_' + static_cast<char>('a' + i));
        }
    }
    return sleutels;
}

// Drops the entries and keeps the keys, so that a table can be compared with the expected set in
// one go and a failure prints both sets.
std::set<std::string> sleutelsVan(const Taaltabel& tabel) {
    std::set<std::string> sleutels;
    for (const auto& [sleutel, vermelding] : tabel) {
        sleutels.insert(sleutel);
    }
    return sleutels;
}

// Characters, not bytes: the length rule of a tutorial line counts what the player reads.
std::size_t tekens(std::string_view tekst) {
    std::size_t n = 0;
    for (const char c : tekst) {
        // In UTF-8 the second and later bytes of a character have the form 10xxxxxx, so counting
        // the other bytes counts characters: "Financiën" is 10 bytes but 9 characters, and "€" is
        // 3 bytes but 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

// Walks the text one character at a time: the first byte tells how many continuation bytes must
// follow, then those are checked. An empty text passes, which is why the test that uses this
// checks for emptiness separately.
bool isGeldigUtf8(std::string_view tekst) {
    std::size_t i = 0;
    while (i < tekst.size()) {
        // The cast matters for the range checks below: where char is signed, a byte such as 0xC3
        // would be negative and pass for ASCII.
        const auto b = static_cast<unsigned char>(tekst[i]);
        std::size_t extra = 0;
        if (b >= 0x80) {
            // 0xC0 and 0xC1 are left out because they could only start a needlessly long form of
            // an ASCII character. Together with 0x80 to 0xBF, which cannot start a character, and
            // 0xF5 and up, which would lie past the last Unicode code point, they end in the
            // return false below.
            if (b >= 0xC2 && b <= 0xDF) {
                extra = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                extra = 2;
            } else if (b >= 0xF0 && b <= 0xF4) {
                extra = 3;
            } else {
                return false;
            }
        }
        // Must come before the loop, which reads up to tekst[i + extra]. A "€" cut off after two
        // bytes has 2 left and extra 2, so 2 <= 2 rejects it. The subtraction cannot wrap because
        // i is below the size here.
        if (tekst.size() - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(tekst[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

// Both raw tables, without the English fallback that maakLang adds. The tests keep an instance in
// a local variable because they loop over pointers to its members.
struct Tabellen {
    Taaltabel en = tabelEn();
    Taaltabel nl = tabelNl();
};

TEST(Translations, BothTablesHoldTheSameKeys) {
    std::set<std::string> verwacht = verwachteSleutels();
    for (const auto& sleutel : introRegelSleutels()) {
        verwacht.insert(sleutel);
    }
    // Guards the expectation itself before the tables are judged by it: 138 fixed keys and 101
    // tutorial keys. A duplicate in either list, or a key in both, would make the set smaller.
    ASSERT_EQ(verwacht.size(), 239u);

    const Tabellen tabellen;
    EXPECT_EQ(tabellen.en.size(), 239u);
    EXPECT_EQ(tabellen.nl.size(), 239u);
    // Equal sets rule out both a missing and a surplus key; the sizes alone would let a misspelt
    // key through.
    EXPECT_EQ(sleutelsVan(tabellen.en), verwacht);
    EXPECT_EQ(sleutelsVan(tabellen.nl), verwacht);
}

TEST(Translations, TheSameOperationsWithTheirValueCounts) {
    // The keys whose text takes values, with how many each takes. A caller passes values by
    // position, so a count that differs between the languages would leave a gap or drop a value in
    // one of them.
    const std::map<std::string, std::size_t> operaties = {{"transport_aanschaf_geengeld", 2},
                                                          {"transport_aanschaffen", 2},
                                                          {"bezoek_ziekenhuis_kosten", 1},
                                                          {"menulinks_infohoeren", 1},
                                                          {"numpad_tekst", 3},
                                                          {"ziekenhuis_prijstehoog", 1},
                                                          {"hoeren_regela", 1},
                                                          {"hoeren_regeld", 1},
                                                          {"hoeren_regele", 1},
                                                          {"woekeraar_regelb", 1},
                                                          {"woekeraar_nietgenoeg", 1},
                                                          {"bank_saldo", 1},
                                                          {"bank_contant", 1},
                                                          {"bank_max", 1},
                                                          {"bank_toetsbedrag", 1},
                                                          {"gevecht_naam", 1},
                                                          {"gevecht_gezondheid", 1},
                                                          {"gevecht_wapens", 1},
                                                          {"gevecht_schietwachten", 1},
                                                          {"gevecht_vluchtwachten", 1},
                                                          {"gevecht_tegenstanderwint", 1},
                                                          {"gevecht_tegenstandergevlucht", 1},
                                                          {"gevecht_tegenstanderdood", 1},
                                                          {"gevecht_afwezig_politie", 3},
                                                          {"gevecht_afwezig_naam", 4},
                                                          {"introA_a", 1},
                                                          {"login_naamlengte", 2},
                                                          {"melding_beroofd", 2},
                                                          {"melding_mannen", 2},
                                                          {"melding_mannenbetaald", 1},
                                                          {"melding_mannenklappen", 1}};
    ASSERT_EQ(operaties.size(), 31u);

    const Tabellen tabellen;
    for (const Taaltabel* tabel : {&tabellen.en, &tabellen.nl}) {
        std::map<std::string, std::size_t> gevonden;
        for (const auto& [sleutel, vermelding] : *tabel) {
            if (vermelding.operatie) {
                // Collected first and compared as a whole below, so that a text that lost its
                // operation fails just as one that gained it.
                gevonden[sleutel] = vermelding.aantalWaarden();
            } else {
                // A plain text has no value to put between pieces, so it must consist of exactly
                // one.
                EXPECT_EQ(vermelding.stukken.size(), 1u) << sleutel;
            }
        }
        EXPECT_EQ(gevonden, operaties);
    }
}

TEST(Translations, OperationsPutTheValuesBetweenTheirPieces) {
    struct Geval {
        const char* sleutel;
        std::vector<Waarde> waarden;
        const char* en;
        const char* nl;
    };
    // The signs around a value belong to the text: bank_saldo gets 5000 and its pieces add the
    // currency sign and ",00". Values fill the gaps in the order given, so numpad_tekst needs
    // name, price and maximum in that order. "05" is passed as a string to keep its leading zero.
    const std::vector<Geval> gevallen = {
        {"bank_saldo", {5000}, "My balance: $ 5000,00", "Mijn saldo: € 5000,00"},
        {"bank_toetsbedrag", {"05"}, "Enter amount: 05", "Toets bedrag: 05"},
        {"woekeraar_regelb", {-250}, "Your current loan is: -250", "Je huidige lening is: -250"},
        {"gevecht_tegenstanderwint",
         {"Bram"},
         "Bram won. You are dead.",
         "Bram heeft gewonnen. Je bent dood."},
        {"gevecht_gezondheid", {100}, "Health: 100%", "Gezondheid: 100%"},
        {"numpad_tekst",
         {"PCP", 1234, 7},
         "Enter the amount you want to trade\nPrice PCP: $ 1234 (max amount: 7)",
         "Voer het aantal in dat je wilt verhandelen\nPrijs PCP: € 1234 (max aantal: 7)"},
        {"transport_aanschaffen",
         {"car", 25000},
         "To buy a car, it costs you $ 25000.\nAre you sure?",
         "Een car kopen kost je € 25000.\nWil je dit nu doen?"},
        {"hoeren_regele",
         {3},
         "So you can hire a maximum of 3 prostitutes.",
         "Je kunt dus maximaal 3 hoeren huren."},
    };
    // Declared before the Lang objects because lookups still write to it after maakLang has
    // returned.
    std::ostringstream log;
    const Lang en = maakLang("en", log);
    const Lang nl = maakLang("nl", log);
    for (const auto& geval : gevallen) {
        EXPECT_EQ(en.tekst(geval.sleutel, geval.waarden), geval.en) << geval.sleutel;
        EXPECT_EQ(nl.tekst(geval.sleutel, geval.waarden), geval.nl) << geval.sleutel;
    }
    // A wrong number of values is logged, so an empty log also confirms that each case above
    // passes as many as its text takes.
    EXPECT_EQ(log.str(), "");
}

TEST(Translations, NumbersTakeTheirShortestDecimalForm) {
    struct Geval {
        Waarde waarde;
        const char* tekst;
    };
    // Whole-number types keep all their digits: the largest unsigned value would end in 616 if it
    // passed through a double. Doubles are rounded to 14 significant digits and lose trailing
    // zeros, so 0.1 + 0.2 gives "0.3" and 0.999999999999999, with its fifteen nines, becomes "1".
    // No exponent appears, not for 1e20 or 1e-5, and negative zero loses its sign. Strings pass
    // through untouched, so "007" and "1.50" stay as they are.
    const std::vector<Geval> gevallen = {
        {5000, "5000"},
        {0, "0"},
        {-42, "-42"},
        {std::numeric_limits<long long>::min(), "-9223372036854775808"},
        {std::numeric_limits<unsigned long long>::max(), "18446744073709551615"},
        {5000.0, "5000"},
        {-0.0, "0"},
        {-3.0, "-3"},
        {1e20, "100000000000000000000"},
        {2.5, "2.5"},
        {-0.75, "-0.75"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.33333333333333"},
        {123456.789, "123456.789"},
        {1e-5, "0.00001"},
        {0.999999999999999, "1"},
        {99.99999999999999, "100"},
        {"05", "05"},
        {"007", "007"},
        {"", ""},
        {std::string("1.50"), "1.50"},
    };
    for (const auto& geval : gevallen) {
        EXPECT_EQ(geval.waarde.tekst(), geval.tekst);
    }
}

TEST(Translations, LanguageComesFromTheExactLocaleValue) {
    // Two spellings give Dutch; the rest are near misses that must give English. Matching on a
    // prefix or ignoring case would turn "nl_BE", "NL" or "nl " into Dutch and fail here.
    const std::vector<std::pair<const char*, const char*>> gevallen = {
        {"nl", "nl"},         {"Nederlands (Nederland)", "nl"},
        {"en", "en"},         {"", "en"},
        {"nl_NL", "en"},      {"nl-NL", "en"},
        {"nl_BE", "en"},      {"NL", "en"},
        {"nl ", "en"},        {"Nederlands (België)", "en"},
        {"Nederlands", "en"}, {"de", "en"},
    };
    for (const auto& [systeem, code] : gevallen) {
        EXPECT_EQ(kiesLangCode(systeem), code) << '"' << systeem << '"';
    }
}

TEST(Translations, ActiveTableIsEnglishWithTheChosenLanguageOverIt) {
    std::ostringstream log;
    const Lang nl = maakLang("nl", log);
    EXPECT_EQ(nl.langCode(), "nl");
    EXPECT_EQ(nl.tekst("valuta"), "€");
    EXPECT_EQ(nl.tekst("menulinks_financien"), "Financiën");

    const Lang en = maakLang("en", log);
    EXPECT_EQ(en.langCode(), "en");
    EXPECT_EQ(en.tekst("valuta"), "$");

    // A language without a table falls back to English, and langCode reports "en" rather than the
    // code asked for. The empty log at the end shows that this is not treated as a fault.
    const Lang onbekend = maakLang("fr", log);
    EXPECT_EQ(onbekend.langCode(), "en");
    EXPECT_EQ(onbekend.tekst("alert_nee"), "No");

    // A key the chosen language lacks shows its English entry.
    Taaltabel half = tabelNl();
    half.erase("alert_nee");
    // The order of the arguments decides: the second table is laid over the first. Here 238 Dutch
    // entries cover the English ones and alert_nee shows through, so the size stays 239.
    const Taaltabel taal = bouwTaal(tabelEn(), half);
    EXPECT_EQ(taal.size(), 239u);
    EXPECT_EQ(taal.at("alert_nee").stukken.front(), "No");
    EXPECT_EQ(taal.at("alert_ja").stukken.front(), "Ja");
    EXPECT_EQ(log.str(), "");
}

TEST(Translations, FaultsOfTheCallerShowSomethingAndAreLoggedOnce) {
    std::ostringstream log;
    const Lang en = maakLang("en", log);
    // An unknown key is shown as itself, so the screen still has something to display. The second,
    // identical lookup is there to prove that the fault is not logged again.
    EXPECT_EQ(en.tekst("bestaat_niet"), "bestaat_niet");
    EXPECT_EQ(en.tekst("bestaat_niet"), "bestaat_niet");
    // Too few values: the missing one counts as "", too many: the rest is dropped.
    EXPECT_EQ(en.tekst("transport_aanschaffen", {"car"}),
              "To buy a car, it costs you $ .\nAre you sure?");
    // The surplus 2 is dropped and the text is otherwise normal. On the next line a plain text
    // treats its one surplus value the same way.
    EXPECT_EQ(en.tekst("bank_max", {1, 2}), "Max. amount: $ 1,00");
    EXPECT_EQ(en.tekst("alert_ok", {1}), "Ok");

    const std::string regels = log.str();
    std::size_t aantal = 0;
    for (const char c : regels) {
        aantal += c == '\n' ? 1 : 0;
    }
    // Five faulty lookups give four lines: one for the repeated bestaat_niet and one each for
    // transport_aanschaffen, bank_max and alert_ok. Counting newlines relies on each message
    // taking one line.
    EXPECT_EQ(aantal, 4u) << regels;
    EXPECT_NE(regels.find("bestaat_niet"), std::string::npos);
}

TEST(Translations, DrugAndTransportNamesInTheChosenLanguage) {
    std::ostringstream log;
    const std::vector<std::string> drugsEn = maakDrugsNamen(maakLang("en", log));
    const std::vector<std::string> drugsNl = maakDrugsNamen(maakLang("nl", log));
    // The order is part of the check, since the names are compared by position: index 0 is "Acid"
    // in English and "LSD" in Dutch, index 10 is "PCP" in both.
    EXPECT_EQ(drugsEn,
              (std::vector<std::string>{"Acid", "Cocain", "Heroin", "Hashish", "Weed", "Speed",
                                        "Ecstasy", "Valium", "Shrooms", "Peyote", "PCP"}));
    EXPECT_EQ(drugsNl,
              (std::vector<std::string>{"LSD", "Cocaine", "Heroine", "Hash", "Wiet", "Speed", "XTC",
                                        "Valium", "Paddo's", "Peyote", "PCP"}));
    EXPECT_EQ(maakVervoerNamen(maakLang("en", log)),
              (std::vector<std::string>{"shoes", "bicycle", "scooter", "car", "motorcycle",
                                        "sports car"}));
    EXPECT_EQ(
        maakVervoerNamen(maakLang("nl", log)),
        (std::vector<std::string>{"lopen", "fiets", "brommer", "auto", "motor", "sportauto"}));
    EXPECT_EQ(log.str(), "");
}

TEST(Translations, EveryTextIsValidUtf8AndNotEmpty) {
    const Tabellen tabellen;
    for (const Taaltabel* tabel : {&tabellen.en, &tabellen.nl}) {
        for (const auto& [sleutel, vermelding] : *tabel) {
            std::string geheel;
            for (const auto& stuk : vermelding.stukken) {
                // Each piece is checked by itself, so a character may not be split over two
                // pieces, where a value would land in the middle of it.
                EXPECT_TRUE(isGeldigUtf8(stuk)) << sleutel;
                geheel += stuk;
            }
            // Judged on the joined text, because a single piece may well be empty: "Bram won. You
            // are dead." starts with its value.
            EXPECT_FALSE(geheel.empty()) << sleutel;
        }
    }
}

TEST(Translations, TutorialHas101PlainLinesOf7To47Characters) {
    const std::vector<std::string> regels = introRegelSleutels();
    ASSERT_EQ(regels.size(), 101u);

    const Tabellen tabellen;
    std::ostringstream log;
    for (const char* taal : {"en", "nl"}) {
        const Lang lang = maakLang(taal, log);
        // Compared through string_view because == on two char pointers would compare addresses.
        // The raw table is needed next to the Lang, which would answer a missing Dutch key with
        // the English line.
        const Taaltabel& tabel = std::string_view(taal) == "en" ? tabellen.en : tabellen.nl;
        for (const auto& sleutel : regels) {
            ASSERT_TRUE(lang.heeft(sleutel)) << taal << ' ' << sleutel;
            // The greeting must take a value and no other line may, since the others are looked up
            // below without one.
            EXPECT_EQ(tabel.at(sleutel).operatie, sleutel == "introA_a") << taal << ' ' << sleutel;
            // introA_a greets the player by name: try a short and a long one.
            std::vector<std::string> teksten;
            if (sleutel == "introA_a") {
                teksten = {lang.tekst(sleutel, {"Bob"}), lang.tekst(sleutel, {"Gerrit-Jan"})};
                EXPECT_NE(teksten[1].find("Gerrit-Jan"), std::string::npos);
            } else {
                teksten = {lang.tekst(sleutel)};
            }
            for (const auto& tekst : teksten) {
                // Counted with tekens rather than size(), so an accented letter does not use up
                // two of the 47 places.
                EXPECT_GE(tekens(tekst), 7u) << taal << ' ' << sleutel << ": " << tekst;
                EXPECT_LE(tekens(tekst), 47u) << taal << ' ' << sleutel << ": " << tekst;
                for (const char c : tekst) {
                    // Keeps a line to a single row: a newline is 0x0A and fails. Without the cast,
                    // the bytes of an "é" would be negative where char is signed and fail as well.
                    EXPECT_GE(static_cast<unsigned char>(c), 0x20u)
                        << taal << ' ' << sleutel << " holds a control character";
                }
            }
        }
    }
    // Each line is written in each language, not copied.
    for (const auto& sleutel : regels) {
        // Compares the raw pieces; through a Lang, a Dutch line that was never written would come
        // back as the English one.
        EXPECT_NE(tabellen.en.at(sleutel).stukken, tabellen.nl.at(sleutel).stukken) << sleutel;
    }
    EXPECT_EQ(log.str(), "");
}

} // namespace
} // namespace sw::client
