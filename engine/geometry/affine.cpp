#include "geometry/affine.hpp"

#include <cmath>
#include <numbers>

namespace sw {

Affine Affine::fromParts(float x, float y, float rotationDegrees, float sx, float sy) {
    Affine m;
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
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    const float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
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
    r.tx = p.a * q.tx + p.c * q.ty + p.tx;
    r.ty = p.b * q.tx + p.d * q.ty + p.ty;
    return r;
}

} // namespace sw
