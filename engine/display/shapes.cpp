/*
 * Creates the shapes through local subclasses that can reach the protected constructors.
 * Rectangles use the size they are given, while a line derives its size from its points and must
 * refresh it whenever they change.
 */
#include "display/shapes.hpp"

#include <algorithm>

namespace sw {

namespace {

struct RectMaker : Rect {};
struct RoundedRectMaker : RoundedRect {};
struct LineMaker : Line {};

} // namespace

std::shared_ptr<Rect> Rect::create(float width, float height) {
    auto r = std::make_shared<RectMaker>();
    r->setSize(width, height);
    return r;
}

std::shared_ptr<RoundedRect> RoundedRect::create(float width, float height, float cornerRadius) {
    auto r = std::make_shared<RoundedRectMaker>();
    r->setSize(width, height);
    r->setCornerRadius(cornerRadius);
    return r;
}

std::shared_ptr<Line> Line::create(Vec2 a, Vec2 b) {
    auto line = std::make_shared<LineMaker>();
    line->setPosition(a.x, a.y);
    line->setStrokeWidth(1.0f);
    line->points_ = {Vec2{}, b - a};
    line->updateExtent();
    return line;
}

void Line::append(Vec2 point) {
    // With the line at (10, 20), the point (13, 24) is stored as (3, 4).
    points_.push_back(point - Vec2{x(), y()});
    updateExtent();
}

// width/height are the extent of the points alone, whatever the stroke.
void Line::updateExtent() {
    const Bounds b = localBounds();
    // Takes off the stroke that localBounds() adds: points 5 apart with stroke 1 give 6, stored as
    // 5. The size setters would not work here, as Line overrides them to do nothing.
    storeSize(b.width - strokeWidth(), b.height - strokeWidth());
}

Bounds Line::localBounds() const {
    if (points_.empty()) return {};
    float l = points_[0].x, t = points_[0].y, r = points_[0].x, btm = points_[0].y;
    for (const Vec2& p : points_) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        btm = std::max(btm, p.y);
    }
    const float half = strokeWidth() / 2.0f;
    return {l - half, t - half, r - l + 2 * half, btm - t + 2 * half};
}

} // namespace sw
