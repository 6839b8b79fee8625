#pragma once

// The game's settings file read and written from outside, as a person looking into the
// documents folder would.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sw::client::testing {

// The value of `sleutel` in the settings file; nullopt when the file or the key is not there.
std::optional<std::string> leesInstelling(const std::filesystem::path& documenten,
                                          const std::string& sleutel);
// The same, with "<missing>" for a value that is not there, for comparing in one line.
std::string instelling(const std::filesystem::path& documenten, const std::string& sleutel);
// Writes these entries into the settings file, over what it holds (or over the defaults when
// there is none), as a person editing it would.
void schrijfInstellingen(const std::filesystem::path& documenten,
                         const std::vector<std::pair<std::string, std::string>>& waarden);

} // namespace sw::client::testing
