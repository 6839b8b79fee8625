/*
 * Stores the state common to display objects and derives their screen geometry from it. Setters
 * that affect the transform mark it dirty and localTransform() rebuilds it on the next read, while
 * world transform, alpha and visibility are worked out afresh by walking up the parents. Removal
 * goes through the parent group if there is one and ends in makeInert(), which takes effect once.
 */
#include "display/object.hpp"

#include "display/group.hpp"

namespace sw {

void Object::setX(float x) {
    x_ = x;
    markDirty();
}

void Object::setY(float y) {
    y_ = y;
    markDirty();
}

void Object::setPosition(float x, float y) {
    x_ = x;
    y_ = y;
    markDirty();
}

// The cached transform stays valid here and in the size setters, since anchor and size enter only
// localBounds().
void Object::setAnchor(float anchorX, float anchorY) {
    anchorX_ = anchorX;
    anchorY_ = anchorY;
}

void Object::setWidth(float width) {
    width_ = width;
}
void Object::setHeight(float height) {
    height_ = height;
}

// Goes through the virtual setters, so a class that overrides them, such as Line, decides what
// happens to the size.
void Object::setSize(float width, float height) {
    setWidth(width);
    setHeight(height);
}

void Object::storeSize(float width, float height) {
    width_ = width;
    height_ = height;
}

void Object::setXScale(float s) {
    xScale_ = s;
    markDirty();
}

void Object::setYScale(float s) {
    yScale_ = s;
    markDirty();
}

void Object::setScale(float sx, float sy) {
    xScale_ = sx;
    yScale_ = sy;
    markDirty();
}

void Object::setRotation(float degrees) {
    rotation_ = degrees;
    markDirty();
}

void Object::setMirrored(bool mirrored) {
    mirrored_ = mirrored;
    markDirty();
}

void Object::setAlpha(float alpha) {
    alpha_ = alpha;
}
void Object::setVisible(bool visible) {
    visible_ = visible;
}

void Object::setTouchListener(TouchListener listener) {
    if (removed_) return;
    listener_ = std::move(listener);
}

bool Object::deliverTouch(const TouchEvent& event) {
    if (removed_ || !listener_) return false;
    // A copy, because the listener may remove this object (and so drop listener_) while it
    // runs.
    const TouchListener listener = listener_;
    return listener(event);
}

void Object::removeSelf() {
    if (removed_) return;
    if (parent_ != nullptr) {
        // The group may hold the last reference, so this object can be destroyed by the time
        // remove() returns; no member may be used after it.
        parent_->remove(*this);
    } else {
        makeInert();
    }
}

void Object::makeInert() {
    if (removed_) return;
    // Set before onRemoved(), so that a nested call for the same object returns at once.
    removed_ = true;
    listener_ = nullptr;
    onRemoved();
}

void Object::toFront() {
    if (parent_ != nullptr) parent_->toFront(*this);
}

void Object::toBack() {
    if (parent_ != nullptr) parent_->toBack(*this);
}

const Affine& Object::localTransform() const {
    if (dirty_) {
        const float sx = mirrored_ ? -xScale_ : xScale_;
        local_ = Affine::fromParts(x_, y_, rotation_, sx, yScale_);
        dirty_ = false;
    }
    return local_;
}

Affine Object::worldTransform() const {
    Affine m = localTransform();
    // Each parent is multiplied on the left so that it applies after the levels below it: a child
    // at x = 5 in a group at x = 10 with scale 2 has its origin at 10 + 2 * 5 = 20.
    for (const Group* p = parent_; p != nullptr; p = p->parent_)
        m = p->localTransform() * m;
    return m;
}

Bounds Object::localBounds() const {
    // A 100 x 40 box with the default anchor starts at (-50, -20), which puts its centre on the
    // origin.
    return {-anchorX_ * width_, -anchorY_ * height_, width_, height_};
}

float Object::effectiveAlpha() const {
    float a = alpha_;
    for (const Group* p = parent_; p != nullptr; p = p->parent_)
        a *= p->alpha_;
    return a;
}

bool Object::effectiveVisible() const {
    if (removed_ || !visible_) return false;
    for (const Group* p = parent_; p != nullptr; p = p->parent_) {
        if (p->removed_ || !p->visible_) return false;
    }
    return true;
}

bool Object::takesTouches() const {
    return effectiveVisible() && effectiveAlpha() > 0.0f;
}

bool Object::hitTest(Vec2 screenPoint) const {
    const auto inverse = worldTransform().inverse();
    // A transform without an inverse, such as one with zero scale, flattens the box, so nothing
    // can hit it.
    if (!inverse) return false;
    return localBounds().contains(inverse->apply(screenPoint));
}

} // namespace sw
