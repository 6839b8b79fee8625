#pragma once

#include "geometry/bounds.hpp"
#include "geometry/vec2.hpp"

namespace sw {

class Object;

// Where an object ends up on the screen, as the display-list dump reports it.
struct ScreenBox {
    // The centre of its content box on the screen.
    Vec2 centre;
    // Its size on the screen: width x |world x scale|, height x |world y scale|.
    float width = 0.0f;
    float height = 0.0f;
    // The sum of its own and its parents' rotations, in degrees.
    float rotation = 0.0f;
    // Its alpha times its parents'.
    float alpha = 1.0f;
    // Its own and its parents' visibility.
    bool visible = true;
    // The axis-aligned box around its transformed content box.
    Bounds aabb;
};

ScreenBox screenBox(const Object& object);

} // namespace sw
