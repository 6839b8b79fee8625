/*
 * Keeps the child list and each child's parent_ pointer in step: a child in the list points back
 * to this group, and leaving the list clears that pointer. Moving a child between groups goes
 * through detach(), which leaves it live, while remove() and removeAll() end in makeInert(), which
 * reaches nested groups through onRemoved(). Bounds and hit tests are worked out from the children
 * on each call.
 */
#include "display/group.hpp"

#include <algorithm>

namespace sw {

namespace {

// Creates objects whose constructors are protected.
struct GroupMaker : Group {};

} // namespace

std::shared_ptr<Group> Group::create() {
    return std::make_shared<GroupMaker>();
}

bool Group::isAncestorOrSelf(const Object& object) const {
    // Walks up from this group to the root, so insert() can refuse a child that would close a
    // loop; the parent walks in Object would never end on one.
    for (const Object* g = this; g != nullptr; g = g->parent()) {
        if (g == &object) return true;
    }
    return false;
}

void Group::insert(const std::shared_ptr<Object>& child) {
    insert(children_.size(), child);
}

void Group::insert(std::size_t index, const std::shared_ptr<Object>& child) {
    if (!child || child->isRemoved() || isRemoved() || isAncestorOrSelf(*child)) return;
    if (child->parent_ != nullptr) child->parent_->detach(*child);
    // Clamped only after the detach, which shortens the list when the child was already here: with
    // A, B, C, inserting A at 3 leaves two entries, so the index becomes 2 and the order B, C, A.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->parent_ = this;
}

void Group::detach(const Object& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

bool Group::remove(const Object& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return false;
    // Keep the child alive until it is fully inert: the list may hold its last reference.
    const std::shared_ptr<Object> keep = *it;
    children_.erase(it);
    keep->parent_ = nullptr;
    keep->makeInert();
    return true;
}

void Group::removeAll() {
    std::vector<std::shared_ptr<Object>> old;
    // Empties the list before any child turns inert, so code run by makeInert() finds no
    // half-removed children here; old holds the references until the end.
    old.swap(children_);
    for (auto& c : old) {
        c->parent_ = nullptr;
        c->makeInert();
    }
}

void Group::onRemoved() {
    removeAll();
}

std::optional<std::size_t> Group::indexOf(const Object& child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == &child) return i;
    }
    return std::nullopt;
}

void Group::toFront(const Object& child) {
    const auto i = indexOf(child);
    if (!i) return;
    auto keep = children_[*i];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(*i));
    children_.push_back(std::move(keep));
}

void Group::toBack(const Object& child) {
    const auto i = indexOf(child);
    if (!i) return;
    auto keep = children_[*i];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(*i));
    children_.insert(children_.begin(), std::move(keep));
}

std::optional<Bounds> Group::contentBounds() const {
    std::optional<Bounds> result;
    for (const auto& c : children_) {
        if (!c->isVisible()) continue;
        // An empty group, or one whose children are all hidden, would otherwise add its fallback
        // box and stretch the union towards a place where nothing is drawn.
        if (c->kind() == Kind::group &&
            !static_cast<const Group&>(*c).contentBounds().has_value()) {
            continue;
        }
        const Bounds box = transformedBounds(c->localTransform(), c->localBounds());
        result = result ? Bounds::merge(*result, box) : box;
    }
    return result;
}

Bounds Group::localBounds() const {
    return contentBounds().value_or(Bounds{});
}

bool Group::hitTest(Vec2 screenPoint) const {
    // The screen point is passed on unchanged because each child applies its full world transform
    // itself.
    for (const auto& c : children_) {
        if (c->isVisible() && c->hitTest(screenPoint)) return true;
    }
    return false;
}

} // namespace sw
