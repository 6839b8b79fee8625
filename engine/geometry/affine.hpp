#pragma once

#include "geometry/bounds.hpp"
#include "geometry/vec2.hpp"

#include <optional>

namespace sw {

// A 2D affine transform, mapping p to (a*x + c*y + tx, b*x + d*y + ty).
// Composition reads right to left: (parent * child).apply(p) == parent.apply(child.apply(p)).
struct Affine {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static Affine identity() { return {}; }
    // translate(x, y) * rotate(degrees) * scale(sx, sy): how a display object places its content.
    static Affine fromParts(float x, float y, float rotationDegrees, float sx, float sy);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies only the linear part (for directions and sizes).
    Vec2 applyLinear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float determinant() const { return a * d - b * c; }
    // Nothing when the transform is singular (a zero scale): such an object covers no area.
    std::optional<Affine> inverse() const;

    friend Affine operator*(const Affine& p, const Affine& q);
};

// The axis-aligned box around the four transformed corners of `b`.
Bounds transformedBounds(const Affine& m, const Bounds& b);

} // namespace sw
