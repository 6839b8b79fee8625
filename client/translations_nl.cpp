// De Nederlandse teksten, met dezelfde sleutels als de Engelse.

#include "translations.hpp"

namespace sw::client {

namespace {

// The text goes in as bytes, exactly as the literal holds it, and nothing on the way to the screen
// text converts it. With UTF-8 literals a character such as "€" or "ë" takes more than one byte,
// so size() of a text is not its number of characters; code that cuts or centres these texts has
// to allow for that.
Vermelding t(std::string tekst) {
    return tekstVermelding(std::move(tekst));
}
// The values arrive in the order the caller gives them, and a caller passes the same list for both
// languages. Pieces have no numbers or names to move a value, so a Dutch sentence has to be worded
// so that its values come in the same order as in English. An operation that ends in a value needs
// the closing "": {"Wapens: ", ""} takes one value, and so does {"", " is gevlucht."}, which
// starts with one.
Vermelding op(std::initializer_list<std::string> stukken) {
    return operatieVermelding(stukken);
}

} // namespace

// Not used on its own: maakLang lays it over the English table when the code is "nl". That hides
// mistakes in a key. A key misspelled here is simply added as an extra entry, while the right key
// keeps its English text, and since the lookup succeeds nothing is logged. An English sentence
// between Dutch ones is the sign to look for. An operation with a different number of pieces than
// its English counterpart does get reported, but only when a screen asks for it, because the count
// is compared in vul and not while the table is built.
Taaltabel tabelNl() {
    // Each entry replaces the English one completely. "transport_aanschaffen" with "fiets" and 500
    // gives "Een fiets kopen kost je € 500.\nWil je dit nu doen?". Amounts inside a text, such as
    // "€ 35.000", are fixed wording with a Dutch thousands point, while a number passed as a value
    // is shown without one; a caller that wants it must pass a text. The fixed amounts, limits and
    // percentages follow no constant, so a change to a game rule means editing both tables.
    // Changing "valuta" likewise leaves the signs written inside other texts as they are.
    return Taaltabel{
        // Drugs, in de volgorde van de drugsnummers.
        {"drugs_lsd", t("LSD")},
        {"drugs_cocaine", t("Cocaine")},
        {"drugs_heroine", t("Heroine")},
        {"drugs_hash", t("Hash")},
        {"drugs_wiet", t("Wiet")},
        {"drugs_speed", t("Speed")},
        {"drugs_xtc", t("XTC")},
        {"drugs_valium", t("Valium")},
        {"drugs_paddos", t("Paddo's")},
        {"drugs_peyote", t("Peyote")},
        {"drugs_pcp", t("PCP")},

        // Inloggen en registreren.
        {"login_incorrect", t("Naam of wachtwoord onjuist.")},
        {"login_bestaat", t("Deze gebruikersnaam bestaat al.")},
        {"login_fout", t("Er is iets misgegaan.")},
        {"login_menulogin", t("Log in")},
        {"login_menuregistreer", t("Registreer")},
        {"login_menuafsluiten", t("Afsluiten")},
        {"login_naam", t("Naam")},
        {"login_wachtwoord", t("Wachtwoord")},
        {"login_annuleren", t("Annuleren")},
        {"login_naamtekort", t("Je naam moet langer zijn dan 2 tekens.")},
        {"login_naamlengte", op({"Je naam moet ", " tot ", " tekens lang zijn."})},
        {"login_naamongeldig",
         t("Een naam heeft een letter of cijfer nodig,\nen geen spatie aan het begin of eind.")},
        {"login_wachtwoordtekort", t("Je wachtwoord moet langer zijn dan 5 tekens.")},

        {"valuta", t("€")},

        // Knoppen van de meldingen.
        {"alert_ok", t("Ok")},
        {"alert_annuleren", t("Annuleren")},
        {"alert_ja", t("Ja")},
        {"alert_nee", t("Nee")},

        // Hoofdmenu en opties.
        {"ask_for_rating",
         t("Je hebt dit spel nu een paar keer gespeeld.\nWil je het een beoordeling geven?")},
        {"ask_to_buy", t("Je hebt dit spel nu 25 keer gestart.\n\nWil je de maker "
                         "steunen,\nen het volledige spel kopen?")},
        {"hoofdmenu_doorgaan", t("Doorgaan")},
        {"hoofdmenu_nieuwspel", t("Nieuw spel")},
        {"hoofdmenu_uitloggen", t("Uitloggen")},
        {"hoofdmenu_opties", t("Opties")},
        {"hoofdmenu_afsluiten", t("Afsluiten")},
        {"opties_muziekaanuit", t("Irritante muziek aan of uit?")},
        {"opties_aan", t("AAN!!!")},
        {"opties_uit", t("UIT")},
        {"uitloggen_zeker", t("Je staat op het punt uit te loggen.\nWeet je het zeker?")},
        {"nieuwspel_starten", t("Je staat op het punt een nieuw spel te beginnen.\nJe huidige "
                                "score wordt gewist.\nWeet je het zeker?")},

        {"afsluitenzeker", t("Weet je zeker dat je wilt stoppen?")},

        // Vervoer.
        {"transporttype_lopen", t("lopen")},
        {"transporttype_fiets", t("fiets")},
        {"transporttype_brommer", t("brommer")},
        {"transporttype_auto", t("auto")},
        {"transporttype_motor", t("motor")},
        {"transporttype_sportauto", t("sportauto")},
        {"transport_aanschaf_geengeld",
         op({"Een ", " kopen kost je € ", ".\nZorg eerst dat je genoeg geld hebt."})},
        {"transport_aanschaffen", op({"Een ", " kopen kost je € ", ".\nWil je dit nu doen?"})},

        // Bezoekknop en ziekenhuis.
        {"bezoek_woekeraar", t("Bezoek de woekeraar")},
        {"bezoek_hoeren", t("Bezoek de hoeren")},
        {"bezoek_bank", t("Bezoek de bank")},
        {"bezoek_ziekenhuis", t("Bezoek het ziekenhuis")},
        {"bezoek_wapenhandelaar", t("Bezoek de wapenhandelaar")},
        {"bezoek_ziekenhuis_gezond", t("Je bent kerngezond,\ndus je hoeft hier niet te zijn.")},
        {"bezoek_ziekenhuis_kosten",
         op({"Je laten helpen kost € ", ".\nWil je je laten opereren?"})},
        {"ziekenhuis_prijstehoog",
         op({"De kosten om je te laten opereren zijn ", ".\nZorg eerst dat je dit kunt betalen."})},

        // Linkerpaneel.
        {"menulinks_infoziekenhuis",
         t("Is je gezondheid lager dan 100%,\ndan kun je naar het ziekenhuis\nom je te laten "
           "genezen.")},
        {"menulinks_infohoeren",
         op({"Je hebt nu ", " dames van lichte zeden\nin je groep. Dit zijn er maximaal "
                            "10.\nAllemaal kunnen ze drugs en wapens\ndragen, en dienen ze als "
                            "levend schild."})},
        {"menulinks_infowapens",
         t("Je kunt zelf 2 wapens dragen, en elke hoer\nkan er 1 dragen. Wat je met wapens "
           "hoort te doen,\nspreekt waarschijnlijk voor zich.")},
        {"menulinks_financien", t("Financiën")},
        {"menulinks_fin_contant", t("Contant")},
        {"menulinks_fin_bank", t("Bankrekening")},
        {"menulinks_fin_woekeraar", t("Lening")},
        {"menulinks_fin_totaal", t("Totaal")},
        {"menulinks_knop_menu", t("Menu")},

        // Rechterpaneel.
        {"menurechts_handel", t("Handel")},
        {"menurechts_kopen", t("Koop")},
        {"menurechts_prijs", t("Prijs")},
        {"menurechts_inzak", t("In de zak")},
        {"menurechts_verkopen", t("Verkoop")},
        {"menurechts_niks", t("Niks")},

        {"numpad_tekst",
         op({"Voer het aantal in dat je wilt verhandelen\nPrijs ", ": € ", " (max aantal: ", ")"})},

        {"knop_terug", t("Terug")},

        {"nieuwe_update",
         t("Er is een nieuwe versie van dit spel.\nWerk het bij om verder te spelen.")},

        // Hoeren.
        {"hoeren_regela", op({"Je hebt nu ", " hoeren ingehuurd.\nHoeveel wil je erbij "
                                             "huren?\n\nJe kunt maximaal 10 hoeren inhuren."})},
        {"hoeren_regelb", t("Een hoer kan drugs voor je dragen, en dient als schild.")},
        {"hoeren_regelc", t("Maar pas op: hoe groter de groep, hoe meer aandacht hij trekt.")},
        {"hoeren_regeld", op({"Een hoer huren kost € 35.000, en je hebt € ", " bij je."})},
        {"hoeren_regele", op({"Je kunt dus maximaal ", " hoeren huren."})},

        // Woekeraar.
        {"woekeraar_regela",
         t("De woekeraar kan je wat geld lenen,\nzodat je je eigen 'zaakje' kunt "
           "beginnen.\n\nDaar hangt wel een prijskaartje aan.\nDe woekeraar vraagt 5% rente "
           "per verplaatsing.\n\nZorg dat je je lening op tijd aflost!\nDe woekeraar houdt "
           "niet van wachten.")},
        {"woekeraar_regelb", op({"Je huidige lening is: ", ""})},
        {"woekeraar_leena", t("Leen 5000")},
        {"woekeraar_leenb", t("Los 5000 af")},
        {"woekeraar_leenc", t("Leen 20.000")},
        {"woekeraar_leend", t("Los alles af")},
        {"woekeraar_nietgenoeg",
         op({"Je kunt niet je hele lening terugbetalen,\nmaar ", " is al een goed begin."})},
        {"woekeraar_alles", t("De woekeraar ziet graag klanten die geld\nbrengen. Kom gerust "
                              "terug wanneer je maar wilt.")},
        {"woekeraar_geenlening",
         t("Je hebt op dit moment geen lening,\nmaar kom gerust terug wanneer je wilt.")},
        {"woekeraar_weiger",
         t("De woekeraar leent je geen geld meer.\nLos eerst je huidige lening af.")},
        {"woekeraar_max", t("De woekeraar leent je maximaal € 5000.\nLos eerst een deel van je "
                            "huidige lening af.")},
        {"woekeraar_veel", t("De woekeraar wil je wel € 20.000 lenen,\ntegen 5% rente.")},
        {"woekeraar_blij", t("De woekeraar is blij met de € 5000,\nen hoopt je snel terug te "
                             "zien met de rest.")},
        {"woekeraar_waarschuw", t("De woekeraar leent je het geld tegen 5% rente,\nmaar "
                                  "waarschuwt je. Wees dus voorzichtig.")},
        {"woekeraar_goed", t("De woekeraar wil je wel € 5000 lenen,\ntegen 5% rente.")},

        // Meldingen: wat er onderweg of op een ander apparaat gebeurde.
        {"melding_beroofd", op({"", " heeft je € ", " afgepakt."})},
        {"melding_rivaal", t("Een rivaal")},
        {"melding_mannen",
         op({"De mannen van de woekeraar pakten je € ", " af. Je schuld is nog € ", "."})},
        {"melding_mannenbetaald",
         op({"De mannen van de woekeraar pakten je € ", " af. Je schuld is afgelost."})},
        {"melding_mannenklappen",
         op({"Voor zo'n grote schuld kreeg je ook een pak slaag: ", " % van je gezondheid."})},
        {"melding_elders",
         t("Je spel is op een ander apparaat veranderd. Zo staat het er nu voor.")},

        // Wapenhandelaar.
        {"wapens_kies", t("Kies een wapen.")},
        {"wapens_uitverkocht", t("Uitverkocht")},
        {"wapens_nietmeer", t("Je kunt geen wapens meer dragen.")},
        {"wapens_geld", t("Neem de volgende keer genoeg geld mee.")},
        {"wapens_wapenkopen", t("Dit wapen kost € 15.000.\nWil je dit wapen kopen?")},
        {"wapens_wapenuitverkocht", t("Sorry, dit wapen is uitverkocht.")},

        // Bank.
        {"bank_storten", t("Geld storten")},
        {"bank_opnemen", t("Geld opnemen")},
        {"bank_overzicht", t("Overzicht")},
        {"bank_saldo", op({"Mijn saldo: € ", ",00"})},
        {"bank_contant", op({"Mijn contant geld: € ", ",00"})},
        {"bank_max", op({"Max. bedrag: € ", ",00"})},
        {"bank_akkoord", t("Akkoord")},
        {"bank_toetsbedrag", op({"Toets bedrag: ", ""})},

        // Gevecht.
        {"gevecht_politie", t("Je loopt de politie tegen het lijf. Wat doe je?")},
        {"gevecht_naam", op({"Je komt ", " tegen. Wat doe je?"})},
        {"gevecht_gezondheid", op({"Gezondheid: ", "%"})},
        {"gevecht_wapens", op({"Wapens: ", ""})},
        {"gevecht_schieten", t("Schieten")},
        {"gevecht_schietwachten", op({"Herladen... ", ""})},
        {"gevecht_vluchten", t("Vluchten")},
        {"gevecht_vluchtwachten", op({"Wachten... ", ""})},
        {"gevecht_politiewint", t("De politie heeft gewonnen. Je bent dood.")},
        {"gevecht_tegenstanderwint", op({"", " heeft gewonnen. Je bent dood."})},
        {"gevecht_koopwapen", t("Zorg eerst dat je een wapen hebt.")},
        {"gevecht_gevlucht", t("Het is gelukt. Je bent ontkomen.")},
        {"gevecht_tegenstandergevlucht", op({"", " is gevlucht."})},
        {"gevecht_nietgevlucht", t("Je kon niet ontkomen")},
        {"gevecht_politiedood", t("Je hebt gewonnen. Alle agenten zijn dood.")},
        {"gevecht_tegenstanderdood", op({"Je hebt gewonnen. ", " is dood."})},
        {"gevecht_afwezig_politie",
         op({"Terwijl je weg was, maakte de politie een eind aan het gevecht.\nJe verloor ",
             "% gezondheid, $ ", " contant en ", " eenheden drugs."})},
        {"gevecht_afwezig_naam",
         op({"Terwijl je weg was, maakte ", " een eind aan het gevecht.\nJe verloor ",
             "% gezondheid, $ ", " contant en ", " eenheden drugs."})},

        // Knoppen van de rondleiding.
        {"introButton_volgende", t("Volgende")},
        {"introButton_ja", t("Ja")},
        {"introButton_nee", t("Nee")},
        {"introButton_sluiten", t("Sluiten")},

        // De rondleiding van de woekeraar. A: de begroeting.
        {"introA_a", op({"Goedenavond, ", "."})},
        {"introA_b", t("Ik ben de woekeraar. Ik leen mensen geld.")},
        {"introA_c", t("Jij bent nieuw hier op straat.")},
        {"introA_d", t("Nieuwelingen maken fouten. Dure fouten.")},
        {"introA_e", t("Ik hou niet van fouten. Slecht voor de zaak.")},
        {"introA_f", t("Dus ik hou je een tijdje in de gaten.")},
        // B: waar het spel om draait.
        {"introB_a", t("Deze stad heeft acht wijken.")},
        {"introB_b", t("Elke wijk heeft zijn eigen prijzen.")},
        {"introB_c", t("Koop laag in de ene, verkoop hoog elders.")},
        {"introB_d", t("Hou de winst. Betaal mij terug. Simpel.")},
        {"introB_e", t("De meesten krijgen zelfs dat niet voor elkaar.")},
        // C: de vraag.
        {"introC_a", t("Ik kan je laten zien hoe het werkt.")},
        {"introC_b", t("Dat kost je een paar minuten.")},
        {"introC_c", t("Mijn tijd is meer waard dan de jouwe,")},
        {"introC_d", t("dus denk na voordat je antwoordt.")},
        {"introC_e", t("Zal ik je even rondleiden?")},
        // D: het antwoord Nee.
        {"introD_a", t("Zoals je wilt. Jij weet het blijkbaar beter.")},
        {"introD_b", t("Kom later niet bij mij huilen.")},
        {"introD_c", t("Nou ja, dat mag. Tegen rente.")},
        // E: het antwoord Ja.
        {"introE_a", t("Goed. Eindelijk een verstandig antwoord.")},
        {"introE_b", t("Luister goed. Ik zeg het maar één keer.")},
        {"introE_c", t("Je begint met wat geld en zonder waar.")},
        {"introE_d", t("Geld groeit niet in je zak.")},
        {"introE_e", t("Waar wel, als je het goedkoop koopt")},
        {"introE_f", t("en verkoopt waar ze meer betalen.")},
        {"introE_g", t("We beginnen bij de markt.")},
        // F: open de drugsmarkt (stap 1).
        {"introF_a", t("Rechts zit de drugsmarkt.")},
        {"introF_b", t("Tik op de rand om hem open te schuiven.")},
        {"introF_c", t("Toe maar. Hij bijt niet. Ik wel.")},
        // G en H: de markt.
        {"introG_a", t("Dit verkoopt deze wijk vandaag.")},
        {"introG_b", t("Elke rij is één soort waar.")},
        {"introG_c", t("Je ziet de prijs per eenheid,")},
        {"introG_d", t("en hoeveel je ervan in je zak hebt.")},
        {"introG_e", t("In je zak passen 20 eenheden, voorlopig.")},
        {"introH_a", t("De prijzen veranderen bij elke reis.")},
        {"introH_b", t("Wat hier goedkoop is, is elders duur.")},
        {"introH_c", t("De + koopt, de - verkoopt.")},
        {"introH_d", t("Daarna toets je het aantal in.")},
        {"introH_e", t("Tijd voor je eerste aankoop.")},
        // I: koop drie eenheden van drug 11 (stap 2 en 3).
        {"introI_a", t("Koop drie eenheden PCP, de onderste rij.")},
        {"introI_b", t("Tik op de +, dan op 3, dan op ok.")},
        // J: sluit de markt (stap 4).
        {"introJ_a", t("Zo. Je eerste waar. Raak het niet kwijt.")},
        {"introJ_b", t("Het geld ging uit je eigen zak.")},
        {"introJ_c", t("Sluit de markt nu weer")},
        {"introJ_d", t("met de knop die ik aanwijs.")},
        // K: de eerste reis (stap 5).
        {"introK_a", t("Nu gaan we een stukje reizen.")},
        {"introK_b", t("Tik op een andere wijk op de kaart.")},
        {"introK_c", t("Hoe verder weg, hoe langer het duurt.")},
        {"introK_d", t("Lopen is traag. Je wilt wielen.")},
        // L: verkopen (stap 6).
        {"introL_a", t("Nieuwe wijk, nieuwe prijzen.")},
        {"introL_b", t("Open de markt en verkoop je PCP.")},
        {"introL_c", t("Tik op de -, dan op max voor alles.")},
        // M: de handel in het kort.
        {"introM_a", t("Verkocht. Zo werkt de handel.")},
        {"introM_b", t("Goedkoop kopen, reizen, duur verkopen.")},
        {"introM_c", t("Soms verlies je. Maak er geen gewoonte")},
        {"introM_d", t("van. Ik hou je in de gaten.")},
        // N tot R: het statuspaneel (stap 8 tot 10).
        {"introN_a", t("Open nu het paneel aan de linkerkant.")},
        {"introO_a", t("Dit is je statuspaneel.")},
        {"introO_b", t("Het vertelt hoe je ervoor staat.")},
        {"introO_c", t("En dat is tot nu toe niet best.")},
        {"introO_d", t("We lopen het even door.")},
        {"introP_a", t("Hier staan je vervoermiddelen.")},
        {"introP_b", t("Je begint te voet. Traag, maar gratis.")},
        {"introP_c", t("Een fiets, een brommer, een auto...")},
        {"introP_d", t("Met elk ervan ben je sneller.")},
        {"introP_e", t("Koop er een zodra je het kunt betalen.")},
        {"introQ_a", t("Hier: gezondheid, hoeren en wapens.")},
        {"introQ_b", t("Tik erop voor meer uitleg.")},
        {"introQ_c", t("Blijf gezond. Doden betalen niet.")},
        {"introR_a", t("En hier staan je financiën.")},
        {"introR_b", t("Contant, bank, en wat je mij schuldig bent.")},
        {"introR_c", t("Dat laatste getal hou ik scherp in de gaten.")},
        {"introR_d", t("Zorg dat het daalt, niet stijgt.")},
        // S: de reis naar het station (stap 11 en 12).
        {"introS_a", t("Laten we wat geld naar de bank brengen.")},
        {"introS_b", t("De bank zit bij het station. Tik erop.")},
        {"introS_c", t("Open het statuspaneel nog eens.")},
        // T en U: de bank (stap 13 tot 20).
        {"introT_a", t("Daar zijn we, bij het station.")},
        {"introT_b", t("In deze wijk zit een bank.")},
        {"introT_c", t("Waar iets te bezoeken valt,")},
        {"introT_d", t("staat er een knop voor in het paneel.")},
        {"introU_a", t("Zet 500 van je geld op de bank.")},
        {"introU_b", t("Geld op zak is een verleiding.")},
        {"introU_c", t("Voor anderen. En voor jezelf.")},
        {"introU_d", t("Tik op de knop om de bank te bezoeken.")},
        // V tot Y: het afscheid.
        {"introV_a", t("Klaar. Je geld staat op de bank.")},
        {"introV_b", t("Je kunt het hier weer opnemen als je wilt.")},
        {"introV_c", t("Mijn geld is een ander verhaal.")},
        {"introV_d", t("Elke reis komt er vijf procent bij,")},
        {"introV_e", t("dus laat me niet wachten.")},
        {"introW_a", t("Nog een paar adressen die je moet kennen.")},
        {"introW_b", t("Het ziekenhuis lapt je op, tegen betaling.")},
        {"introW_c", t("Hoeren dragen waar en vangen kogels op.")},
        {"introW_d", t("De wapenhandelaar heeft wat je nodig hebt.")},
        {"introX_a", t("De politie houdt niet van jouw soort werk.")},
        {"introX_b", t("Sommige andere dealers ook niet.")},
        {"introX_c", t("Vinden ze je, schiet dan of vlucht.")},
        {"introX_d", t("Vluchten vraagt geluk. Schieten een wapen.")},
        {"introX_e", t("Doodgaan vraagt helemaal niets.")},
        {"introY_a", t("Dat was de rondleiding. Gratis. Eenmalig.")},
        {"introY_b", t("Je weet me te vinden.")},
        {"introY_c", t("En ik weet jou zeker te vinden.")},
    };
}

} // namespace sw::client
