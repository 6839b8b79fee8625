#pragma once

// The start-up's check of the app's resources, so a missing or broken file is reported by
// name before anything is shown, never as a crash later on.

#include "app/platform.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace sw::client {

// The resource paths listed in a manifest text: one a line, the path first (anything after
// it on the line is ignored); blank lines and lines starting with '#' are skipped.
std::vector<std::string> leesManifest(std::string_view tekst);

// Checks every file of the resource folder's "manifest.txt" (it must exist, be readable and
// not be empty; a .png must carry a PNG header), the sizes of the two button sheets (from
// their headers), and loads the images the splash draws. Throws AssetError naming the first
// file that fails.
void controleerAssets(Platform& platform);

} // namespace sw::client
