#pragma once

namespace sw {

// The kinds of display objects; the names are those of the display-list dump.
enum class Kind { group, image, sprite, rect, roundedRect, line, text };

// "group", "image", "sprite", "rect", "roundedRect", "line", "text".
const char* kindName(Kind kind);

} // namespace sw
