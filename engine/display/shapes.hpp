#pragma once

#include "display/object.hpp"

#include <memory>
#include <vector>

namespace sw {

// A filled rectangle (fillColor), with an optional outline (strokeColor, strokeWidth).
class Rect : public Object {
  public:
    static std::shared_ptr<Rect> create(float width, float height);
    Kind kind() const override { return Kind::rect; }

  protected:
    Rect() = default;
};

// A rectangle with rounded corners; the radius is clamped to half the shorter side when drawn.
class RoundedRect : public Object {
  public:
    static std::shared_ptr<RoundedRect> create(float width, float height, float cornerRadius);
    Kind kind() const override { return Kind::roundedRect; }

    float cornerRadius() const { return radius_; }
    void setCornerRadius(float radius) { radius_ = radius; }

  protected:
    RoundedRect() = default;

  private:
    float radius_ = 0.0f;
};

// A polyline drawn in strokeColor with strokeWidth (1 px white by default). The object's
// position is the first point; the points are kept relative to it, so moving the line moves
// all of them. The anchor does not apply to lines; width/height are the points' extent.
class Line : public Object {
  public:
    // `a` and `b` in the parent's coordinates.
    static std::shared_ptr<Line> create(Vec2 a, Vec2 b);
    Kind kind() const override { return Kind::line; }

    // Appends a point given in the parent's coordinates (relative to the current position).
    void append(Vec2 point);
    // The points relative to the first one (which is 0, 0).
    const std::vector<Vec2>& points() const { return points_; }

    // The points' bounding box, widened by half the stroke width.
    Bounds localBounds() const override;
    // Setting a line's size does nothing; its points decide it.
    void setWidth(float) override {}
    void setHeight(float) override {}

  protected:
    Line() = default;

  private:
    void updateExtent();
    std::vector<Vec2> points_;
};

} // namespace sw
