#pragma once

// The texts of both languages and the active table `lang`.
//
// Every text a screen shows is looked up by key. An entry is either a plain text or a text
// operation: fixed pieces with values between them (pieces[0] + v1 + pieces[1] + v2 ...).
// The two source tables `en` and `nl` are plain data; `lang` is English with the chosen
// language laid over it, built once at start-up and never changed afterwards.

#include <array>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace sw::client {

// A value put into a text operation: a whole number, a number with a fraction, or a text.
// Numbers are written in their shortest decimal form: whole numbers as plain digits with a
// leading minus when negative (no grouping, no decimal point), fractions with at most 14
// significant digits. A text (such as the digits "05" typed at the bank) goes in unchanged.
class Waarde {
  public:
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Waarde(T getal) {
        if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(long long)) {
            inhoud_ = static_cast<long long>(getal);
        } else if (getal <= static_cast<T>(std::numeric_limits<long long>::max())) {
            inhoud_ = static_cast<long long>(getal);
        } else {
            inhoud_ = std::to_string(getal); // beyond long long: still plain digits
        }
    }
    template <std::floating_point T> Waarde(T getal) : inhoud_(static_cast<double>(getal)) {}
    Waarde(std::string tekst) : inhoud_(std::move(tekst)) {}
    Waarde(std::string_view tekst) : inhoud_(std::string(tekst)) {}
    Waarde(const char* tekst) : inhoud_(std::string(tekst != nullptr ? tekst : "")) {}
    // A flag or a single character in a text is a mistake of the caller, not a value.
    Waarde(bool) = delete;
    Waarde(char) = delete;

    // The value as it appears in a text.
    std::string tekst() const;

    const std::variant<long long, double, std::string>& inhoud() const { return inhoud_; }

  private:
    std::variant<long long, double, std::string> inhoud_;
};

// The shortest decimal form of a number (see Waarde).
std::string formatGetal(long long getal);
std::string formatGetal(double getal);

// One entry of a text table. A text has one piece and is no operation; an operation with n
// values has n + 1 pieces (the first or last may be empty).
struct Vermelding {
    std::vector<std::string> stukken;
    bool operatie = false;

    std::size_t aantalWaarden() const {
        return operatie && !stukken.empty() ? stukken.size() - 1 : 0;
    }
};

// A plain text entry.
Vermelding tekstVermelding(std::string tekst);
// A text operation from its pieces: n + 1 pieces for n values, so an operation that starts or
// ends with a value has an empty first or last piece.
Vermelding operatieVermelding(std::initializer_list<std::string> stukken);

using Taaltabel = std::map<std::string, Vermelding, std::less<>>;

// The two source tables, 236 keys each, the same keys in both.
Taaltabel tabelEn();
Taaltabel tabelNl();

// The language of the game from the system locale's language value: exactly "nl" or exactly
// "Nederlands (Nederland)" gives "nl", anything else "en".
std::string kiesLangCode(std::string_view systeemTaal);

// The active table: every entry of `en`, then every entry of `gekozen` over it, so a key that
// the chosen language lacks shows its English entry.
Taaltabel bouwTaal(const Taaltabel& en, const Taaltabel& gekozen);

// The active table `lang` with its language code.
class Lang {
  public:
    // `log` receives one line per missing key or wrongly called operation (once per key).
    Lang(std::string langCode, Taaltabel taal, std::ostream& log);

    const std::string& langCode() const { return langCode_; }
    const Taaltabel& taal() const { return taal_; }
    bool heeft(std::string_view sleutel) const;

    // The text of a key. A missing key gives the key itself, so a screen shows something
    // recognisable instead of nothing; it is reported once. An operation is filled with the
    // values in the order of its table; a missing value counts as "" and extra values are
    // dropped, both reported once.
    std::string tekst(std::string_view sleutel) const;
    std::string tekst(std::string_view sleutel, std::initializer_list<Waarde> waarden) const;
    std::string tekst(std::string_view sleutel, const std::vector<Waarde>& waarden) const;

  private:
    std::string vul(std::string_view sleutel, const Waarde* eerste, std::size_t aantal) const;
    void meldEenmaal(std::string_view sleutel, std::string_view wat) const;

    std::string langCode_;
    Taaltabel taal_;
    std::ostream* log_;
    // Keys already reported, so a text redrawn every frame logs its fault only once.
    mutable std::set<std::string, std::less<>> gemeld_;
};

// `lang` for a language code: English alone for "en", English with Dutch over it for "nl".
// An unknown code gives English. Faults are reported to stderr.
Lang maakLang(std::string_view langCode);
// As above, with faults reported to `log`.
Lang maakLang(std::string_view langCode, std::ostream& log);

} // namespace sw::client
