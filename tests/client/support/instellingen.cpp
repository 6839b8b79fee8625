/*
 * Reads and changes settings.xml through the game's own parser and writer, so that the tests and
 * the game agree on the format. Each call parses the file afresh; nothing is kept between calls. A
 * change writes the whole table back, which preserves the entries the caller did not name.
 */
#include "support/instellingen.hpp"

#include "settings.hpp"
#include "support/proces.hpp"

#include <stdexcept>

namespace sw::client::testing {

std::optional<std::string> leesInstelling(const std::filesystem::path& documenten,
                                          const std::string& sleutel) {
    const auto tabel = parseSettingsText(leesBestand(documenten / "settings.xml"));
    if (!tabel) return std::nullopt;
    std::optional<std::string> waarde;
    for (const auto& [k, v] : *tabel) {
        // No break here: when a key occurs twice, the last value wins.
        if (k == sleutel) waarde = v;
    }
    return waarde;
}

std::string instelling(const std::filesystem::path& documenten, const std::string& sleutel) {
    return leesInstelling(documenten, sleutel).value_or("<missing>");
}

void schrijfInstellingen(const std::filesystem::path& documenten,
                         const std::vector<std::pair<std::string, std::string>>& waarden) {
    SettingsTable tabel = defaultSettings();
    if (auto bestaand = parseSettingsText(leesBestand(documenten / "settings.xml")))
        tabel = std::move(*bestaand);
    for (const auto& [sleutel, waarde] : waarden) {
        bool gezet = false;
        for (auto& [k, v] : tabel) {
            // The loop runs on after a match, so duplicates of a key all get the new value.
            if (k == sleutel) {
                v = waarde;
                gezet = true;
            }
        }
        if (!gezet) tabel.emplace_back(sleutel, waarde);
    }
    std::string fout;
    if (!writeFileAtomically(documenten / "settings.xml", settingsText(tabel), fout))
        throw std::runtime_error("cannot write the settings: " + fout);
}

} // namespace sw::client::testing
