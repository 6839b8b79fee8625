/*
 * Turns a key and optional values into the text a screen shows, and builds the table those lookups
 * read. maakLang chooses the source tables, bouwTaal lays one over the other, and the result is
 * moved into a Lang that owns it. The tekst overloads of Lang all end in vul, which finds the
 * entry and joins its fixed pieces with the values, each formatted through Waarde::tekst and, for
 * numbers, formatGetal. Wrong calls do not throw: vul still returns a usable text and passes the
 * fault to meldEenmaal, whose record of reported keys is the one piece of state that changes after
 * construction.
 */
#include "translations.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <ostream>

namespace sw::client {

// Plain digits with a minus when negative, over the whole range of long long. The double overload
// also hands its whole values to this one, so 3 and 3.0 look the same on screen.
std::string formatGetal(long long getal) {
    return std::to_string(getal);
}

// The order of the tests matters: nan and infinity go first, then whole values, and only a finite,
// nonzero number with a fraction reaches the digit handling at the bottom. That part relies on
// this, because it expects a mantissa, an 'e' and an exponent in the printed form.
std::string formatGetal(double getal) {
    // Nan compares unequal to everything, itself included, so it would fail the whole-number test
    // and reach the fraction code, which would find no digits and no 'e' to work with. Its sign is
    // dropped.
    if (std::isnan(getal)) {
        return "nan";
    }
    // Infinity equals its own trunc, so it has to be caught before the whole-number test.
    if (std::isinf(getal)) {
        return getal < 0 ? "-inf" : "inf";
    }
    if (getal == std::trunc(getal)) {
        // Minus zero is still nothing, and shows as "0".
        if (getal == 0.0) {
            return "0";
        }
        // The limit sits just under the largest long long, about 9.223e18, because converting a
        // double outside that range is undefined. Whole values between the limit and that maximum
        // take the snprintf route below, which also writes plain digits.
        if (std::fabs(getal) < 9.2e18) {
            return formatGetal(static_cast<long long>(getal));
        }
        // Beyond long long every double is whole: print its digits in full, never "1e+20".
        char groot[400] = {};
        // The largest double has 309 digits before the point, so with a minus and the closing zero
        // byte the buffer has room to spare.
        std::snprintf(groot, sizeof groot, "%.0f", getal);
        return groot;
    }

    // A fraction: round to 14 significant digits, then write the digits without an exponent
    // and without trailing zeros ("0.3" for 0.1 + 0.2, "0.00001" for 1e-5).
    char wetenschappelijk[40] = {};
    // One digit before the point and 13 after it make the 14 significant digits. 0.1 + 0.2 becomes
    // "3.0000000000000e-01". The longest result, with a sign and a three-digit exponent, is 21
    // characters, so it fits.
    std::snprintf(wetenschappelijk, sizeof wetenschappelijk, "%.13e", getal);
    const std::string_view vorm{wetenschappelijk};
    // Splits the printed number: the mantissa is before this index, the exponent after it. The
    // view looks into the same buffer, so the index is valid for both, and a finite number printed
    // with %e has an 'e'.
    const std::size_t e = vorm.find('e');
    const bool negatief = vorm.front() == '-';
    std::string cijfers;
    // Keeps the bare digits of the mantissa. The sign was read separately and the decimal point is
    // skipped whatever character the C locale uses for it, so "-1.2500000000000" gives
    // "12500000000000".
    for (const char c : vorm.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            cijfers += c;
        }
    }
    // Drops the zeros that only fill up the 14 digits: "12500000000000" becomes "125". The size
    // test keeps at least one digit, so back() is not called on an empty string. This must come
    // before the comparison with heel below, which uses the trimmed length.
    while (cijfers.size() > 1 && cijfers.back() == '0') {
        cijfers.pop_back();
    }
    // atoi accepts the sign and the leading zeros of the exponent, so "-05" gives -5 and "+02"
    // gives 2.
    const int exponent = std::atoi(wetenschappelijk + e + 1);

    std::string uit = negatief ? "-" : "";
    // A negative exponent means the value is below 1. The first digit belongs at decimal place
    // -exponent, so one zero fewer than that goes before it: 0.00123 has exponent -3 and digits
    // "123", which gives "0." + "00" + "123". For exponent -1 no zeros are added.
    if (exponent < 0) {
        uit += "0.";
        uit.append(static_cast<std::size_t>(-exponent - 1), '0');
        uit += cijfers;
        return uit;
    }
    // The number of digits before the decimal point: exponent 0 has one, exponent 2 has three.
    const auto heel = static_cast<std::size_t>(exponent) + 1;
    // The same branch covers fractions too large for 14 digits, where the missing places are
    // filled with zeros: 123456789012345.5 rounds to the digits "12345678901235" with heel 15, and
    // comes out as "123456789012350".
    if (cijfers.size() <= heel) {
        // Rounding to 14 digits made it whole (0.999999999999999 gives "1").
        uit += cijfers;
        uit.append(heel - cijfers.size(), '0');
        return uit;
    }
    // Here there are more digits than whole places, so both halves are non-empty and no bare point
    // can appear. 123.45 has digits "12345" and heel 3: "123" + "." + "45".
    uit += cijfers.substr(0, heel);
    uit += '.';
    uit += cijfers.substr(heel);
    return uit;
}

// Tries the stored types in turn. An unsigned number beyond long long was already turned into
// digits by the constructor, so it leaves through the text branch rather than through formatGetal.
std::string Waarde::tekst() const {
    if (const auto* heel = std::get_if<long long>(&inhoud_)) {
        return formatGetal(*heel);
    }
    if (const auto* breuk = std::get_if<double>(&inhoud_)) {
        return formatGetal(*breuk);
    }
    // With the two number types ruled out only the string is left. It is returned as it was given,
    // so leading zeros in digits passed as text survive.
    return std::get<std::string>(inhoud_);
}

// operatie keeps its default of false, which makes vul return the single piece without looking for
// values.
Vermelding tekstVermelding(std::string tekst) {
    Vermelding v;
    v.stukken.push_back(std::move(tekst));
    return v;
}

// The number of pieces fixes the number of values: {"Health: ", "%"} takes one, three pieces take
// two. A shorter list is padded with empty pieces, so {"Total "} becomes an operation with one
// value at the end. That minimum of two is what lets vul read the first piece and the piece after
// each value without checking.
Vermelding operatieVermelding(std::initializer_list<std::string> stukken) {
    Vermelding v;
    v.stukken.assign(stukken.begin(), stukken.end());
    // An operation always has a piece before its first value and after its last one.
    while (v.stukken.size() < 2) {
        v.stukken.emplace_back();
    }
    // vul and aantalWaarden both go by this flag and not by the piece count; without it the entry
    // would show only its first piece.
    v.operatie = true;
    return v;
}

// The comparison is exact and case-sensitive, with no prefix matching: "nl-NL" or "NL" gives "en".
// Both results are codes that maakLang knows.
std::string kiesLangCode(std::string_view systeemTaal) {
    if (systeemTaal == "nl" || systeemTaal == "Nederlands (Nederland)") {
        return "nl";
    }
    return "en";
}

// Works on a copy, so neither source table changes. A key found only in gekozen is added as well,
// not just keys that override an English one.
Taaltabel bouwTaal(const Taaltabel& en, const Taaltabel& gekozen) {
    Taaltabel taal = en;
    for (const auto& [sleutel, vermelding] : gekozen) {
        // insert would keep the English entry when the key exists; insert_or_assign replaces it.
        // The whole entry is replaced, pieces and flag together, so the number of values vul
        // expects is that of the chosen language.
        taal.insert_or_assign(sleutel, vermelding);
    }
    return taal;
}

// The table is taken over by move, but of the stream only the address is kept: it has to outlive
// this Lang and its copies. A copy shares the stream and starts with its own copy of the reported
// keys.
Lang::Lang(std::string langCode, Taaltabel taal, std::ostream& log)
    : langCode_(std::move(langCode)), taal_(std::move(taal)), log_(&log) {}

// Looks in the merged table, so a key that only English has also counts as present. Asking does
// not report anything. The transparent std::less<> lets find take the string_view without building
// a std::string first.
bool Lang::heeft(std::string_view sleutel) const {
    return taal_.find(sleutel) != taal_.end();
}

// A null pointer is fine here because vul reads a value only while its index is below the count,
// which is 0. An operation called this way shows its pieces with nothing between them and is
// reported.
std::string Lang::tekst(std::string_view sleutel) const {
    return vul(sleutel, nullptr, 0);
}

// The array behind the braces lives until the call is done, and vul returns a new string, so no
// pointer into it remains.
std::string Lang::tekst(std::string_view sleutel, std::initializer_list<Waarde> waarden) const {
    return vul(sleutel, waarden.begin(), waarden.size());
}

// For callers that gather values at run time. An empty vector may give a null data(), which is
// harmless with size 0.
std::string Lang::tekst(std::string_view sleutel, const std::vector<Waarde>& waarden) const {
    return vul(sleutel, waarden.data(), waarden.size());
}

// Joins piece 0, value 0, piece 1, value 1 and so on. With the English "transport_aanschaffen" and
// the values "car" and 8000 the pieces "To buy a ", ", it costs you $ " and ".\nAre you sure?"
// give "To buy a car, it costs you $ 8000.\nAre you sure?". eerste points to aantal values in a
// row and may be null when aantal is 0.
std::string Lang::vul(std::string_view sleutel, const Waarde* eerste, std::size_t aantal) const {
    const auto gevonden = taal_.find(sleutel);
    // A key that only the chosen language lacks does not end up here, because bouwTaal left its
    // English entry in the table; this is for keys in neither.
    if (gevonden == taal_.end()) {
        meldEenmaal(sleutel, "no text for key");
        return std::string(sleutel);
    }
    const Vermelding& vermelding = gevonden->second;
    if (!vermelding.operatie) {
        // The values are ignored and the text is still shown, so a wrong call costs a log line and
        // not a blank screen.
        if (aantal > 0) {
            meldEenmaal(sleutel, "values given to a plain text");
        }
        // An entry made by hand may have no pieces at all, and front() on an empty vector is
        // undefined, so that case gives an empty text.
        return vermelding.stukken.empty() ? std::string() : vermelding.stukken.front();
    }
    const std::size_t nodig = vermelding.aantalWaarden();
    // Reports and carries on; the loop below copes with both too few and too many values.
    if (aantal != nodig) {
        meldEenmaal(sleutel, "wrong number of values for text operation");
    }
    // Needs at least one piece, which operatieVermelding provides.
    std::string uit = vermelding.stukken.front();
    // Runs over the values the entry wants, not those given, so every fixed piece appears and
    // surplus values are not read. "numpad_tekst" with only "Weed" and 40 ends in "Price Weed: $
    // 40 (max amount: )".
    for (std::size_t i = 0; i < nodig; ++i) {
        if (i < aantal) {
            uit += eerste[i].tekst();
        }
        // Stays in range because nodig is the piece count minus one, so the last i + 1 is the last
        // piece.
        uit += vermelding.stukken[i + 1];
    }
    return uit;
}

// The set holds keys and not messages: once a key is reported, a different fault on the same key
// stays silent. The set is mutable so that the const lookups can record a report, which means that
// lookups sharing one Lang across threads need a lock around them.
void Lang::meldEenmaal(std::string_view sleutel, std::string_view wat) const {
    // insert gives true in second only when the key was not there yet, so the test and the
    // recording are one step.
    if (gemeld_.insert(std::string(sleutel)).second) {
        *log_ << "translations: " << wat << ": " << sleutel << '\n';
    }
}

// std::cerr exists for the whole run of the program, so the stored address stays valid however
// long the Lang is kept.
Lang maakLang(std::string_view langCode) {
    return maakLang(langCode, std::cerr);
}

// The code stored in the Lang is the one really used: a request for "de" gives a Lang whose
// langCode() is "en". Each call builds its source tables afresh.
Lang maakLang(std::string_view langCode, std::ostream& log) {
    if (langCode == "nl") {
        // English must be the first argument, as the base. Swapped, the English entries would
        // overwrite the Dutch ones while the code still said "nl".
        return Lang("nl", bouwTaal(tabelEn(), tabelNl()), log);
    }
    return Lang("en", tabelEn(), log);
}

} // namespace sw::client
