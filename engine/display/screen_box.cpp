/*
 * Combines an object's world transform with its local box to report its place on screen; rotation
 * is summed separately along the parents.
 */
#include "display/screen_box.hpp"

#include "display/group.hpp"
#include "display/object.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sw {

ScreenBox screenBox(const Object& object) {
    const Affine m = object.worldTransform();
    const Bounds b = object.localBounds();

    ScreenBox box;
    box.centre = m.apply(b.centre());
    // The lengths of the transformed unit axes are the world scales, rotation aside.
    const float sx = std::hypot(m.a, m.b);
    const float sy = std::hypot(m.c, m.d);
    // Lengths are never negative, so mirroring keeps sizes positive: width 40 at scale -2 gives
    // 80.
    box.width = b.width * sx;
    box.height = b.height * sy;

    float rotation = object.rotation();
    for (const Group* p = object.parent(); p != nullptr; p = p->parent())
        rotation += p->rotation();
    // The sum is not wrapped: 270 plus 180 stays 450.
    box.rotation = rotation;
    box.alpha = object.effectiveAlpha();
    box.visible = object.effectiveVisible();

    box.aabb = transformedBounds(m, b);
    return box;
}

} // namespace sw
