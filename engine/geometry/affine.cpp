/*
 * Builds, inverts and combines 2D transforms, and finds the box a transformed rectangle fills.
 */
#include "geometry/affine.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sw {

Affine Affine::fromParts(float x, float y, float rotationDegrees, float sx, float sy) {
    Affine m;
    // Without a turn, b and c keep their default 0 and no trigonometry is needed.
    if (rotationDegrees == 0.0f) {
        m.a = sx;
        m.d = sy;
    } else {
        const double rad = static_cast<double>(rotationDegrees) * std::numbers::pi / 180.0;
        const auto cs = static_cast<float>(std::cos(rad));
        const auto sn = static_cast<float>(std::sin(rad));
        // rotate * scale: the columns are the scaled, turned unit axes. With y pointing down a
        // positive angle turns clockwise on the screen.
        m.a = cs * sx;
        // At 90 degrees cs is about 0 and sn is 1, so the x axis (1, 0) maps to about (0, sx),
        // which points down.
        m.b = sn * sx;
        m.c = -sn * sy;
        m.d = cs * sy;
    }
    m.tx = x;
    m.ty = y;
    return m;
}

std::optional<Affine> Affine::inverse() const {
    const float det = determinant();
    // The determinant is the area scale, so 1e-7 by 1e-7 gives 1e-14 and counts as singular; this
    // also keeps the division below away from zero.
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    const float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Needs the finished linear part of r. Scale 2 with tx 10 gives r.a = 0.5 and r.tx = -5, so 10
    // maps back to 0.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine operator*(const Affine& p, const Affine& q) {
    Affine r;
    r.a = p.a * q.a + p.c * q.b;
    r.b = p.b * q.a + p.d * q.b;
    r.c = p.a * q.c + p.c * q.d;
    r.d = p.b * q.c + p.d * q.d;
    // q's offset is turned and scaled by p before p's own offset is added.
    r.tx = p.a * q.tx + p.c * q.ty + p.tx;
    r.ty = p.b * q.tx + p.d * q.ty + p.ty;
    return r;
}

Bounds transformedBounds(const Affine& m, const Bounds& b) {
    const Vec2 corners[4] = {m.apply({b.left, b.top}), m.apply({b.right(), b.top}),
                             m.apply({b.left, b.bottom()}), m.apply({b.right(), b.bottom()})};
    // A turn or a negative scale can make any corner the outermost, so all four are compared.
    float l = corners[0].x, t = corners[0].y, r = corners[0].x, btm = corners[0].y;
    for (const Vec2& p : corners) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        btm = std::max(btm, p.y);
    }
    return {l, t, r - l, btm - t};
}

} // namespace sw
