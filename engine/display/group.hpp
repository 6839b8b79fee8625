#pragma once

#include "display/object.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace sw {

// Owns its children and draws them in order: the first child lowest, the last on top.
// Its position, scale, rotation, alpha and visibility apply to all children.
//
// Changing the child list while a touch is dispatched or a frame handler runs is allowed:
// dispatch works on a snapshot, and drawing happens after the step.
class Group : public Object {
  public:
    static std::shared_ptr<Group> create();
    Kind kind() const override { return Kind::group; }

    // Appends `child` on top. A child of another group moves here. Does nothing for an inert
    // child, for this group itself or one of its ancestors, or when this group is inert.
    void insert(const std::shared_ptr<Object>& child);
    // Inserts at `index` (clamped to 0..numChildren()); index 0 = lowest.
    void insert(std::size_t index, const std::shared_ptr<Object>& child);
    // Detaches `child` and makes it inert; returns false if it is not a child of this group.
    bool remove(const Object& child);
    // Removes (and makes inert) every child.
    void removeAll();

    std::size_t numChildren() const { return children_.size(); }
    const std::shared_ptr<Object>& child(std::size_t index) const { return children_.at(index); }
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    // The position of `child` in the draw order, if it is a child.
    std::optional<std::size_t> indexOf(const Object& child) const;

    void toFront(const Object& child);
    void toBack(const Object& child);

    // The union of the drawn children's boxes in this group's coordinates; nothing if empty.
    std::optional<Bounds> contentBounds() const;
    // A group's box is its content's box.
    Bounds localBounds() const override;
    // True when the point is on one of its (drawn) children.
    bool hitTest(Vec2 screenPoint) const override;

  protected:
    Group() = default;
    void onRemoved() override;

  private:
    // Takes `child` out of the list without making it inert (used when it moves groups).
    void detach(const Object& child);
    bool isAncestorOrSelf(const Object& object) const;

    std::vector<std::shared_ptr<Object>> children_;
};

} // namespace sw
