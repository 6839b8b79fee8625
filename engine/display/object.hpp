#pragma once

#include "display/kind.hpp"
#include "display/user_data.hpp"
#include "geometry/affine.hpp"
#include "geometry/bounds.hpp"
#include "geometry/color.hpp"
#include "geometry/vec2.hpp"
#include "input/touch_event.hpp"

#include <functional>
#include <memory>

namespace sw {

class Group;

// Returns true to consume the touch; false lets it go on to the objects beneath.
using TouchListener = std::function<bool(const TouchEvent&)>;

// The base of every display object.
//
// Geometry: an object sits at (x, y) in its parent's coordinates. Its content is a
// width x height box placed so that the anchor point (anchorX, anchorY in 0..1 of the box;
// 0.5, 0.5 by default = the centre) lies at (x, y). The box is scaled by xScale/yScale
// (a negative xScale mirrors it) and turned by `rotation` degrees (clockwise on screen)
// around the anchor point. Groups apply their position, scale, rotation and alpha to their
// children and ignore their own anchor and size.
//
// Lifetime: objects are shared; a Group owns its children. removeSelf() (or removing the
// object from its group) detaches it and makes it inert for good: it is not drawn, takes no
// touches and its listener is dropped; its children become inert too. Every call on an inert
// object stays harmless (setters store values that nobody uses; inserting it does nothing),
// so a stale reference held by a timer does no harm.
class Object : public std::enable_shared_from_this<Object> {
  public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual Kind kind() const = 0;

    // --- placement -----------------------------------------------------------------------
    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float x);
    void setY(float y);
    void setPosition(float x, float y);

    float anchorX() const { return anchorX_; }
    float anchorY() const { return anchorY_; }
    void setAnchor(float anchorX, float anchorY);

    // The unscaled size of the content box. A text measures its own (see Text); for a group
    // it is 0 x 0 unless set, and unused.
    float width() const { return width_; }
    float height() const { return height_; }
    virtual void setWidth(float width);
    virtual void setHeight(float height);
    void setSize(float width, float height);

    float xScale() const { return xScale_; }
    float yScale() const { return yScale_; }
    void setXScale(float s);
    void setYScale(float s);
    void setScale(float sx, float sy);

    // Degrees, clockwise on the screen.
    float rotation() const { return rotation_; }
    void setRotation(float degrees);

    // Mirrors the content horizontally (the same as negating xScale, kept separately so the
    // scale can be tweened freely).
    bool isMirrored() const { return mirrored_; }
    void setMirrored(bool mirrored);

    // 0..1, multiplied with the parents' alpha when drawn.
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);

    bool isVisible() const { return visible_; }
    void setVisible(bool visible);

    // --- colours -------------------------------------------------------------------------
    // Fill of rects and rounded rects, the colour of a text, a tint multiplied into images and
    // sprites (white = as drawn). Unused by groups and lines. White by default.
    Color fillColor() const { return fill_; }
    void setFillColor(Color color) { fill_ = color; }
    // Outline of rects and rounded rects (drawn when strokeWidth > 0, inside the box) and the
    // colour and thickness of a line.
    Color strokeColor() const { return stroke_; }
    void setStrokeColor(Color color) { stroke_ = color; }
    float strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(float width) { strokeWidth_ = width; }

    // --- game values and touches -----------------------------------------------------------
    UserData& data() { return data_; }
    const UserData& data() const { return data_; }

    // One listener per object; setting another replaces it. Ignored on an inert object.
    void setTouchListener(TouchListener listener);
    void clearTouchListener() { listener_ = nullptr; }
    bool hasTouchListener() const { return static_cast<bool>(listener_); }
    // Calls the listener (a copy of it, so the listener may remove its own object).
    // Returns whether it consumed the touch; false without a listener or once inert.
    bool deliverTouch(const TouchEvent& event);

    // --- tree ----------------------------------------------------------------------------
    // The group holding the object; nullptr for the stage and for detached objects.
    Group* parent() const { return parent_; }
    // Detaches from the parent and makes the object (and its children) inert.
    void removeSelf();
    bool isRemoved() const { return removed_; }
    // Moves the object to the top (last drawn) / bottom of its group.
    void toFront();
    void toBack();

    // --- derived geometry ----------------------------------------------------------------
    // translate(x, y) * rotate * scale (mirroring included), cached until a setter changes it.
    const Affine& localTransform() const;
    // The parents' transforms times the local one: content coordinates -> screen pixels.
    Affine worldTransform() const;
    // The content box in the object's own coordinates (before its transform), anchor applied.
    virtual Bounds localBounds() const;
    // Own alpha times every parent's alpha.
    float effectiveAlpha() const;
    // Own and every parent's visibility (and not inert).
    bool effectiveVisible() const;
    // Whether the object may take touches now: not inert, effectively visible and its
    // effective alpha above 0.
    bool takesTouches() const;
    // Whether a screen point falls inside the object's transformed content box.
    virtual bool hitTest(Vec2 screenPoint) const;

  protected:
    Object() = default;
    // Called when the object turns inert; Group passes it on to its children.
    virtual void onRemoved() {}
    void markDirty() { dirty_ = true; }
    // Sets the size without going through the (possibly overridden) setters.
    void storeSize(float width, float height);

  private:
    friend class Group;
    void makeInert();

    float x_ = 0.0f;
    float y_ = 0.0f;
    float anchorX_ = 0.5f;
    float anchorY_ = 0.5f;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float xScale_ = 1.0f;
    float yScale_ = 1.0f;
    float rotation_ = 0.0f;
    float alpha_ = 1.0f;
    bool visible_ = true;
    bool mirrored_ = false;
    bool removed_ = false;
    Color fill_ = Color::white();
    Color stroke_ = Color::white();
    float strokeWidth_ = 0.0f;
    UserData data_;
    TouchListener listener_;
    Group* parent_ = nullptr;
    mutable Affine local_;
    mutable bool dirty_ = true;
};

using ObjectPtr = std::shared_ptr<Object>;

} // namespace sw
