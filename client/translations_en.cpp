// The English texts. English is also the fallback for a key the chosen language lacks.

#include "translations.hpp"

namespace sw::client {

namespace {

// Shortens the table lines for a text without values. The string is taken by value and moved on,
// so a literal is turned into a std::string once here. The unnamed namespace keeps the name local
// to this source file, which is why the Dutch tables can define a helper with the same name and
// signature without a clash at link time.
Vermelding t(std::string tekst) {
    return tekstVermelding(std::move(tekst));
}
// Shortens the table lines for a text with values; every comma between the pieces is a place where
// one value goes. Passing the initializer_list by value copies only a view of the strings, not the
// strings. They stay alive until the full expression in the table ends, and operatieVermelding has
// copied them into the entry by then.
Vermelding op(std::initializer_list<std::string> stukken) {
    return operatieVermelding(stukken);
}

} // namespace

// Builds a new map on each call and returns it by value; nothing is cached, so a caller should
// keep the result. maakLang uses it for both languages: as the whole table for English and as the
// base under Dutch. A key used by a screen therefore has to be here at the least: if Dutch lacks
// it the English text appears, but if it is missing from both the screen shows the key itself.
// Changing the number of pieces of an operation here means changing its callers and the Dutch
// entry along with it.
Taaltabel tabelEn() {
    // The map sorts by key, so the order below is only for the reader: walking the table gives
    // "drugs_cocaine" before "drugs_lsd". Of two entries with the same key only one is kept,
    // without a compile error. Literals with no comma between them are one piece:
    // "menulinks_infohoeren" spans several literals but has two pieces and takes one value. Pieces
    // are joined, not used as a printf format, so "%" is written once. Values get no grouping or
    // decimals: "bank_saldo" with 500 gives "My balance: $ 500,00", so that value should be whole.
    return Taaltabel{
        // Drug names, in the order of the drug numbers.
        {"drugs_lsd", t("Acid")},
        {"drugs_cocaine", t("Cocain")},
        {"drugs_heroine", t("Heroin")},
        {"drugs_hash", t("Hashish")},
        {"drugs_wiet", t("Weed")},
        {"drugs_speed", t("Speed")},
        {"drugs_xtc", t("Ecstasy")},
        {"drugs_valium", t("Valium")},
        {"drugs_paddos", t("Shrooms")},
        {"drugs_peyote", t("Peyote")},
        {"drugs_pcp", t("PCP")},

        // Login and registration.
        {"login_incorrect", t("Name or password incorrect.")},
        {"login_bestaat", t("This username already exists.")},
        {"login_fout", t("Something went wrong.")},
        {"login_menulogin", t("Login")},
        {"login_menuregistreer", t("Register")},
        {"login_menuafsluiten", t("Exit")},
        {"login_naam", t("Name")},
        {"login_wachtwoord", t("Password")},
        {"login_annuleren", t("Cancel")},
        {"login_naamtekort", t("Your name has to be longer than 2 characters.")},
        {"login_naamlengte", op({"Your name has to be ", " to ", " characters long."})},
        {"login_naamongeldig",
         t("A name needs a letter or a digit,\nand no space at its start or end.")},
        {"login_wachtwoordtekort", t("Your password has to be longer than 5 characters.")},

        {"valuta", t("$")},

        // Alert buttons.
        {"alert_ok", t("Ok")},
        {"alert_annuleren", t("Cancel")},
        {"alert_ja", t("Yes")},
        {"alert_nee", t("No")},

        // Main menu and options.
        {"ask_for_rating",
         t("You have played this game a few times now.\nWould you like to rate it?")},
        {"ask_to_buy", t("You have started this game 25 times now.\n\nDo you want to support "
                         "the developer,\nand buy the full game?")},
        {"hoofdmenu_doorgaan", t("Continue")},
        {"hoofdmenu_nieuwspel", t("New game")},
        {"hoofdmenu_uitloggen", t("Log out")},
        {"hoofdmenu_opties", t("Options")},
        {"hoofdmenu_afsluiten", t("Exit")},
        {"opties_muziekaanuit", t("Turn annoying music on or off?")},
        {"opties_aan", t("ON!!!")},
        {"opties_uit", t("Off")},
        {"uitloggen_zeker", t("You're about to log out.\nAre you sure?")},
        {"nieuwspel_starten", t("You're about to start a new game.\nYour current score will be "
                                "deleted.\nAre you sure?")},

        {"afsluitenzeker", t("Are you sure you want to quit?")},

        // Transport.
        {"transporttype_lopen", t("shoes")},
        {"transporttype_fiets", t("bicycle")},
        {"transporttype_brommer", t("scooter")},
        {"transporttype_auto", t("car")},
        {"transporttype_motor", t("motorcycle")},
        {"transporttype_sportauto", t("sports car")},
        {"transport_aanschaf_geengeld",
         op({"To buy a ", ", it costs you $ ", ".\nMake sure you have that first."})},
        {"transport_aanschaffen", op({"To buy a ", ", it costs you $ ", ".\nAre you sure?"})},

        // Visit button and hospital.
        {"bezoek_woekeraar", t("Visit the loan shark")},
        {"bezoek_hoeren", t("Visit the prostitutes")},
        {"bezoek_bank", t("Visit the  bank")},
        {"bezoek_ziekenhuis", t("Visit the hospital")},
        {"bezoek_wapenhandelaar", t("Visit the arms dealer")},
        {"bezoek_ziekenhuis_gezond",
         t("You're completely healthy,\nso there's no need to go here.")},
        {"bezoek_ziekenhuis_kosten",
         op({"You can get yourself cured for $ ", ".\nDo you want to be treated?"})},
        {"ziekenhuis_prijstehoog",
         op({"The costs for surgery are $ ", ".\nYou can't afford that right now."})},

        // Left panel.
        {"menulinks_infoziekenhuis",
         t("When your health is below 100%,\nyou can go to the hospital\nto be healed.")},
        {"menulinks_infohoeren",
         op({"You have ", " prostitutes in your group.\nThis can be 10 maximum. They all "
                          "can\ncarry drugs and weapons around, and\nserve a a shield during "
                          "fights."})},
        {"menulinks_infowapens",
         t("You can carry 2 weapons yourself, and every prostitute\ncan carry 1. What you're "
           "supposed to do\nwith guns is probably clear enough.")},
        {"menulinks_financien", t("Finances")},
        {"menulinks_fin_contant", t("Cash")},
        {"menulinks_fin_bank", t("Bank account")},
        {"menulinks_fin_woekeraar", t("Loan shark")},
        {"menulinks_fin_totaal", t("Total")},
        {"menulinks_knop_menu", t("Menu")},

        // Right panel.
        {"menurechts_handel", t("Trade")},
        {"menurechts_kopen", t("Buy")},
        {"menurechts_prijs", t("Price")},
        {"menurechts_inzak", t("In pocket")},
        {"menurechts_verkopen", t("Sell")},
        {"menurechts_niks", t("None")},

        {"numpad_tekst",
         op({"Enter the amount you want to trade\nPrice ", ": $ ", " (max amount: ", ")"})},

        {"knop_terug", t("Back")},

        {"nieuwe_update",
         t("There is a new version of this game.\nPlease update it to keep playing.")},

        // Prostitutes.
        {"hoeren_regela", op({"You hired ", " prostitutes.\nHow many more do you want to "
                                            "hire?\n\nYou can hire a maximum of 10 "
                                            "prostitutes."})},
        {"hoeren_regelb", t("A prostitute can carry drugs for you, and serve as a shield.")},
        {"hoeren_regelc",
         t("But be careful: The bigger the group, the more attention it attracts.")},
        {"hoeren_regeld",
         op({"Hiring a prostitute costs $ 35,000, and you have $ ", " in your pocket."})},
        {"hoeren_regele", op({"So you can hire a maximum of ", " prostitutes."})},

        // Loan shark.
        {"woekeraar_regela",
         t("The loan shark can lend you some money,\nso you can start your own "
           "'business'.\n\nThis comes at a price though.\nThe loan shark asks 5% interest per "
           "movement.\n\nMake sure you pay off your loan on time!\nThe loan shark doesn't like "
           "to wait.")},
        {"woekeraar_regelb", op({"Your current loan is: ", ""})},
        {"woekeraar_leena", t("Borrow $ 5000")},
        {"woekeraar_leenb", t("Repay $ 5000")},
        {"woekeraar_leenc", t("Borrow $ 20,000")},
        {"woekeraar_leend", t("Repay everything")},
        {"woekeraar_nietgenoeg",
         op({"You can't afford to pay back everything,\nbut ", " is a good start."})},
        {"woekeraar_alles", t("The loan shark likes customers bringing in\nmoney. Please come "
                              "again whenever you want.")},
        {"woekeraar_geenlening",
         t("You don't have a loan right now,\nbut come again whenever you like.")},
        {"woekeraar_weiger", t("The loan shark won't lend you any more money.\nPay back your "
                               "current loan first.")},
        {"woekeraar_max", t("The loan shark lends you $ 5000 maximum.\nPay back some of your "
                            "current loan first.")},
        {"woekeraar_veel", t("The loan shark is prepared to lend you $ 20,000,\nat 5% interest.")},
        {"woekeraar_blij", t("The loan shark is happy with the $ 5000,\nand hopes to see you "
                             "back soon with the rest.")},
        {"woekeraar_waarschuw", t("The loan shark lends you the money at 5% interest,\nbut "
                                  "warns you. So be careful.")},
        {"woekeraar_goed", t("The loan shark is prepared to lend you $ 5000,\nat 5% interest.")},

        // Notices: what happened on the way, or on another device.
        {"melding_beroofd", op({"", " robbed you of $ ", "."})},
        {"melding_rivaal", t("A rival")},
        {"melding_mannen",
         op({"The loan shark's men took $ ", " from you. You still owe $ ", "."})},
        {"melding_mannenbetaald",
         op({"The loan shark's men took $ ", " from you. Your debt is paid off."})},
        {"melding_mannenklappen",
         op({"For a debt that big they gave you a beating too: ", " % of your health."})},
        {"melding_elders", t("Your game changed on another device. This is how it stands now.")},

        // Arms dealer.
        {"wapens_kies", t("Choose a weapon.")},
        {"wapens_uitverkocht", t("Sold out")},
        {"wapens_nietmeer", t("You can't carry anymore guns.")},
        {"wapens_geld", t("Bring enough money next time.")},
        {"wapens_wapenkopen", t("This weapon costs $ 15.000.\nDo you want to buy this gun?")},
        {"wapens_wapenuitverkocht", t("Sorry, this weapon is sold out.")},

        // Bank.
        {"bank_storten", t("Deposit money")},
        {"bank_opnemen", t("Withdraw money")},
        {"bank_overzicht", t("Summary")},
        {"bank_saldo", op({"My balance: $ ", ",00"})},
        {"bank_contant", op({"My cash: $ ", ",00"})},
        {"bank_max", op({"Max. amount: $ ", ",00"})},
        {"bank_akkoord", t("Ok")},
        {"bank_toetsbedrag", op({"Enter amount: ", ""})},

        // Fight.
        {"gevecht_politie", t("You run into some cops. What do you want to do?")},
        {"gevecht_naam", op({"You encounter ", ". What do you want to do?"})},
        {"gevecht_gezondheid", op({"Health: ", "%"})},
        {"gevecht_wapens", op({"Weapons: ", ""})},
        {"gevecht_schieten", t("Shoot")},
        {"gevecht_schietwachten", op({"Reload... ", ""})},
        {"gevecht_vluchten", t("Run")},
        {"gevecht_vluchtwachten", op({"Wait... ", ""})},
        {"gevecht_politiewint", t("The cops won. You are dead.")},
        {"gevecht_tegenstanderwint", op({"", " won. You are dead."})},
        {"gevecht_koopwapen", t("Make sure you have a weapon first.")},
        {"gevecht_gevlucht", t("It worked. You got away.")},
        {"gevecht_tegenstandergevlucht", op({"", " has run away. The fight is over."})},
        {"gevecht_nietgevlucht", t("You couldn't get away")},
        {"gevecht_politiedood", t("You have won. All cops are dead.")},
        {"gevecht_tegenstanderdood", op({"You have won. ", " is dead."})},
        {"gevecht_afwezig_politie", op({"While you were away, the cops ended the fight.\nYou lost ",
                                        "% health, $ ", " in cash and ", " units of drugs."})},
        {"gevecht_afwezig_naam", op({"While you were away, ", " ended the fight.\nYou lost ",
                                     "% health, $ ", " in cash and ", " units of drugs."})},

        // Tutorial buttons.
        {"introButton_volgende", t("Next")},
        {"introButton_ja", t("Yes")},
        {"introButton_nee", t("No")},
        {"introButton_sluiten", t("Close")},

        // The loan shark's tour. A: the greeting.
        {"introA_a", op({"Good evening, ", "."})},
        {"introA_b", t("I'm the loan shark. I lend people money.")},
        {"introA_c", t("You're new on these streets.")},
        {"introA_d", t("New people make mistakes. Expensive ones.")},
        {"introA_e", t("I don't like mistakes. Bad for business.")},
        {"introA_f", t("So I'll keep an eye on you for a while.")},
        // B: what the game is about.
        {"introB_a", t("This city has eight districts.")},
        {"introB_b", t("Each one has its own prices.")},
        {"introB_c", t("Buy low in one, sell high in another.")},
        {"introB_d", t("Keep the profit. Pay me back. Simple.")},
        {"introB_e", t("Most people can't even manage that.")},
        // C: the question.
        {"introC_a", t("I can show you how it works.")},
        {"introC_b", t("It takes a few minutes of your time.")},
        {"introC_c", t("My time is worth more than yours,")},
        {"introC_d", t("so think before you answer.")},
        {"introC_e", t("Shall I show you around?")},
        // D: the answer No.
        {"introD_a", t("Suit yourself. You know best, apparently.")},
        {"introD_b", t("Don't come crying to me later.")},
        {"introD_c", t("Well, you can. But I charge interest.")},
        // E: the answer Yes.
        {"introE_a", t("Good. A sensible answer, for once.")},
        {"introE_b", t("Listen carefully. I won't repeat myself.")},
        {"introE_c", t("You start with a little cash and no goods.")},
        {"introE_d", t("Cash doesn't grow in your pocket.")},
        {"introE_e", t("Goods do, if you buy them cheap")},
        {"introE_f", t("and sell them where people pay more.")},
        {"introE_g", t("Let's start with the market.")},
        // F: open the drug market (step 1).
        {"introF_a", t("On the right is the drug market.")},
        {"introF_b", t("Tap its edge to slide it open.")},
        {"introF_c", t("Go on. It doesn't bite. I might.")},
        // G and H: the market.
        {"introG_a", t("This is what the district sells today.")},
        {"introG_b", t("Each row is one kind of goods.")},
        {"introG_c", t("You see the price of one unit,")},
        {"introG_d", t("and how much of it is in your pocket.")},
        {"introG_e", t("Your pocket holds 20 units, for now.")},
        {"introH_a", t("Prices change every time you travel.")},
        {"introH_b", t("What's cheap here is dear elsewhere.")},
        {"introH_c", t("The + buys, the - sells.")},
        {"introH_d", t("Then you type the amount on the keypad.")},
        {"introH_e", t("Let's make your first purchase.")},
        // I: buy three units of drug 11 (steps 2 and 3).
        {"introI_a", t("Buy three units of PCP, the bottom row.")},
        {"introI_b", t("Tap the +, then 3, then ok.")},
        // J: close the market (step 4).
        {"introJ_a", t("There. Your first goods. Don't lose them.")},
        {"introJ_b", t("The money came out of your pocket.")},
        {"introJ_c", t("Now close the market again,")},
        {"introJ_d", t("with the button I'm pointing at.")},
        // K: the first trip (step 5).
        {"introK_a", t("Now we take a little trip.")},
        {"introK_b", t("Tap any other district on the map.")},
        {"introK_c", t("The further away, the longer it takes.")},
        {"introK_d", t("Walking is slow. You'll want wheels.")},
        // L: sell (step 6).
        {"introL_a", t("New district, new prices.")},
        {"introL_b", t("Open the market and sell your PCP.")},
        {"introL_c", t("Tap the -, then max to sell the lot.")},
        // M: the trade in short.
        {"introM_a", t("Sold. That's how the trade works.")},
        {"introM_b", t("Buy cheap, travel, sell dear. Repeat.")},
        {"introM_c", t("Sometimes you lose. Don't make a habit")},
        {"introM_d", t("of it. I'll be watching.")},
        // N to R: the status panel (steps 8 to 10).
        {"introN_a", t("Now open the panel on the left.")},
        {"introO_a", t("This is your status panel.")},
        {"introO_b", t("It tells you how you're doing.")},
        {"introO_c", t("Which, so far, is not very well.")},
        {"introO_d", t("Let's go through it.")},
        {"introP_a", t("Here are your means of transport.")},
        {"introP_b", t("You start on foot. Slow, but free.")},
        {"introP_c", t("A bicycle, a scooter, a car...")},
        {"introP_d", t("Each one gets you there faster.")},
        {"introP_e", t("Buy one once you can afford it.")},
        {"introQ_a", t("Here: health, prostitutes and weapons.")},
        {"introQ_b", t("Tap one of them to learn more.")},
        {"introQ_c", t("Stay healthy. Dead men don't pay.")},
        {"introR_a", t("And here are your finances.")},
        {"introR_b", t("Cash, bank, and what you owe me.")},
        {"introR_c", t("That last number, I watch closely.")},
        {"introR_d", t("Make sure it goes down, not up.")},
        // S: the trip to the station (steps 11 and 12).
        {"introS_a", t("Let's take some money to the bank.")},
        {"introS_b", t("The bank is at the station. Tap it.")},
        {"introS_c", t("Open the status panel once more.")},
        // T and U: the bank (steps 13 to 20).
        {"introT_a", t("Here we are, at the station.")},
        {"introT_b", t("This district has a bank.")},
        {"introT_c", t("Where there's a place to visit,")},
        {"introT_d", t("a button for it shows in the panel.")},
        {"introU_a", t("Put 500 of your cash in the bank.")},
        {"introU_b", t("Cash in your pocket is a temptation.")},
        {"introU_c", t("For others. And for you.")},
        {"introU_d", t("Tap the button to visit the bank.")},
        // V to Y: the farewell.
        {"introV_a", t("Done. Your money is in the bank.")},
        {"introV_b", t("You can take it out here when you want.")},
        {"introV_c", t("My money is another matter.")},
        {"introV_d", t("Every trip adds five percent to it,")},
        {"introV_e", t("so don't keep me waiting.")},
        {"introW_a", t("A few more places you should know.")},
        {"introW_b", t("The hospital patches you up, for a fee.")},
        {"introW_c", t("Prostitutes carry goods and stop bullets.")},
        {"introW_d", t("The arms dealer sells what you'll need.")},
        {"introX_a", t("The police don't like your line of work.")},
        {"introX_b", t("Neither do some of the other dealers.")},
        {"introX_c", t("When they find you, shoot or run.")},
        {"introX_d", t("Running takes luck. Shooting takes a gun.")},
        {"introX_e", t("Dying takes nothing at all.")},
        {"introY_a", t("That's the tour. It was free. Once.")},
        {"introY_b", t("You know where to find me.")},
        {"introY_c", t("And I certainly know where to find you.")},
    };
}

} // namespace sw::client
