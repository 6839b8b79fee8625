#pragma once

#include "display/group.hpp"
#include "display/image.hpp"
#include "display/shapes.hpp"
#include "display/sprite.hpp"
#include "display/text.hpp"

#include <memory>
#include <string>

namespace sw {

// Shorthands that create an object, place it and insert it on top of `parent`.
// (x, y) is where the anchor point goes; new objects are centre-anchored.

std::shared_ptr<Group> newGroup(Group& parent);
std::shared_ptr<Image> newImage(Group& parent, std::string path, float x, float y, float width,
                                float height);
std::shared_ptr<Sprite> newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet, float x,
                                  float y);
std::shared_ptr<Rect> newRect(Group& parent, float x, float y, float width, float height);
std::shared_ptr<RoundedRect> newRoundedRect(Group& parent, float x, float y, float width,
                                            float height, float cornerRadius);
// From `a` to `b`, both in the parent's coordinates.
std::shared_ptr<Line> newLine(Group& parent, Vec2 a, Vec2 b);
std::shared_ptr<Text> newText(Group& parent, std::shared_ptr<const TextMeasurer> measurer,
                              TextStyle style, float x, float y);

} // namespace sw
