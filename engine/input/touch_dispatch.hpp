#pragma once

#include "geometry/vec2.hpp"
#include "input/touch_event.hpp"

#include <memory>
#include <vector>

namespace sw {

class Group;

// The objects with a touch listener under a screen point, front to back (the topmost first).
// Only objects that take touches (not inert, visible with all parents, effective alpha > 0)
// count. A group with a listener counts when the point is on one of its drawn children, and
// comes right after those children.
std::vector<std::shared_ptr<Object>> touchCandidates(const Group& root, Vec2 screenPoint);

// Delivers one touch phase where it happens (there is no capture): to each candidate in turn,
// front to back, until a listener consumes it. Candidates are collected first; one that a
// listener before it has removed, hidden or faded to 0 is skipped. Returns whether a listener
// consumed the touch.
bool dispatchTouch(const Group& root, TouchPhase phase, Vec2 screenPoint);

} // namespace sw
