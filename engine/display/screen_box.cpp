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
    box.width = b.width * sx;
    box.height = b.height * sy;

    float rotation = object.rotation();
    for (const Group* p = object.parent(); p != nullptr; p = p->parent())
        rotation += p->rotation();
    box.rotation = rotation;
    box.alpha = object.effectiveAlpha();
    box.visible = object.effectiveVisible();

    const Vec2 corners[4] = {m.apply({b.left, b.top}), m.apply({b.right(), b.top}),
                             m.apply({b.left, b.bottom()}), m.apply({b.right(), b.bottom()})};
    float l = corners[0].x, t = corners[0].y, r = corners[0].x, btm = corners[0].y;
    for (const Vec2& p : corners) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        btm = std::max(btm, p.y);
    }
    box.aabb = {l, t, r - l, btm - t};
    return box;
}

} // namespace sw
