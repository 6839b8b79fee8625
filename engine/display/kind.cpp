/*
 * Maps each kind to a string literal, which callers must not free.
 */
#include "display/kind.hpp"

namespace sw {

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::group:
        return "group";
    case Kind::image:
        return "image";
    case Kind::sprite:
        return "sprite";
    case Kind::rect:
        return "rect";
    case Kind::roundedRect:
        return "roundedRect";
    case Kind::line:
        return "line";
    case Kind::text:
        return "text";
    }
    // Reached only when the value matches none of the enumerators.
    return "unknown";
}

} // namespace sw
