/*
 * Each helper builds an object through its class's create function and inserts it into the given
 * group, which then shares ownership with the caller. Where a position is passed, it is set before
 * the insert. If the parent is already inert, the insert does nothing and the caller still
 * receives a live object, but one without a parent.
 */
#include "display/factory.hpp"

namespace sw {

std::shared_ptr<Group> newGroup(Group& parent) {
    auto g = Group::create();
    parent.insert(g);
    return g;
}

std::shared_ptr<Image> newImage(Group& parent, std::string path, float x, float y, float width,
                                float height) {
    auto image = Image::create(std::move(path), width, height);
    image->setPosition(x, y);
    parent.insert(image);
    return image;
}

std::shared_ptr<Sprite> newSprite(Group& parent, std::shared_ptr<const ImageSheet> sheet, float x,
                                  float y) {
    auto sprite = Sprite::create(std::move(sheet));
    sprite->setPosition(x, y);
    parent.insert(sprite);
    return sprite;
}

std::shared_ptr<Rect> newRect(Group& parent, float x, float y, float width, float height) {
    auto rect = Rect::create(width, height);
    rect->setPosition(x, y);
    parent.insert(rect);
    return rect;
}

std::shared_ptr<RoundedRect> newRoundedRect(Group& parent, float x, float y, float width,
                                            float height, float cornerRadius) {
    auto rect = RoundedRect::create(width, height, cornerRadius);
    rect->setPosition(x, y);
    parent.insert(rect);
    return rect;
}

std::shared_ptr<Line> newLine(Group& parent, Vec2 a, Vec2 b) {
    // No setPosition() is needed, because Line::create() takes its position from a: (10, 20) to
    // (15, 20) gives position (10, 20) and points (0, 0) and (5, 0).
    auto line = Line::create(a, b);
    parent.insert(line);
    return line;
}

std::shared_ptr<Text> newText(Group& parent, std::shared_ptr<const TextMeasurer> measurer,
                              TextStyle style, float x, float y) {
    auto text = Text::create(std::move(measurer), std::move(style));
    text->setPosition(x, y);
    parent.insert(text);
    return text;
}

} // namespace sw
