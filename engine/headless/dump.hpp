#pragma once

#include "time/ms.hpp"

#include <filesystem>
#include <string>

namespace sw {

class Group;

// The display list as JSON: {"time": MS, "screen": [W, H], "objects": [...]}, the leaf
// objects (not groups) in draw order, each with "kind", "image" (images and sprites),
// "sequence" (sprites), "text" (texts), "x", "y" (its centre on the screen), "w", "h" (its
// size on the screen), "rotation", "alpha" (times its parents') and "visible" (its own and its
// parents'). Hidden objects are listed too, with "visible": false.
std::string dumpJson(const Group& stage, Ms time, int screenWidth, int screenHeight);

// Writes dumpJson to a file; throws std::runtime_error when it cannot be written.
void writeDump(const std::filesystem::path& file, const Group& stage, Ms time, int screenWidth,
               int screenHeight);

} // namespace sw
