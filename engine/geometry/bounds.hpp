#pragma once

#include "geometry/vec2.hpp"

#include <algorithm>

namespace sw {

// An axis-aligned rectangle in floating-point pixels (left/top edge plus size).
struct Bounds {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float right() const { return left + width; }
    float bottom() const { return top + height; }
    Vec2 centre() const { return {left + width / 2.0f, top + height / 2.0f}; }
    bool contains(Vec2 p) const {
        return p.x >= left && p.x <= right() && p.y >= top && p.y <= bottom();
    }
    // The smallest bounds holding both; an empty (0x0 at origin) `a` is not special-cased.
    static Bounds merge(const Bounds& a, const Bounds& b) {
        const float l = std::min(a.left, b.left);
        const float t = std::min(a.top, b.top);
        return {l, t, std::max(a.right(), b.right()) - l, std::max(a.bottom(), b.bottom()) - t};
    }
    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

// An integer rectangle in image pixels, such as a frame cut from an image sheet.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace sw
