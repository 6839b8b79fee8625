#include "input/touch_dispatch.hpp"

#include "display/group.hpp"

namespace sw {

namespace {

// Walks a group's children from the top down. Returns whether the point is on something
// drawn inside `group`, so a group's own listener knows whether it is hit.
bool collect(const Group& group, Vec2 point, std::vector<std::shared_ptr<Object>>& out) {
    bool hitInside = false;
    const auto& children = group.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const std::shared_ptr<Object>& child = *it;
        // A hidden or fully transparent object hides its whole subtree from touches.
        if (child->isRemoved() || !child->isVisible() || child->alpha() <= 0.0f) continue;
        bool hit = false;
        if (child->kind() == Kind::group) {
            hit = collect(static_cast<const Group&>(*child), point, out);
        } else {
            hit = child->hitTest(point);
        }
        if (hit && child->hasTouchListener()) out.push_back(child);
        hitInside = hitInside || hit;
    }
    return hitInside;
}

} // namespace

std::vector<std::shared_ptr<Object>> touchCandidates(const Group& root, Vec2 screenPoint) {
    std::vector<std::shared_ptr<Object>> out;
    if (!root.takesTouches()) return out;
    const bool hit = collect(root, screenPoint, out);
    if (hit && root.hasTouchListener()) {
        out.push_back(std::const_pointer_cast<Object>(root.shared_from_this()));
    }
    return out;
}

bool dispatchTouch(const Group& root, TouchPhase phase, Vec2 screenPoint) {
    const auto candidates = touchCandidates(root, screenPoint);
    for (const auto& target : candidates) {
        // An earlier listener may have removed, hidden or faded this one.
        if (!target->takesTouches()) continue;
        const TouchEvent event{phase, screenPoint.x, screenPoint.y, target};
        if (target->deliverTouch(event)) return true;
    }
    return false;
}

} // namespace sw
