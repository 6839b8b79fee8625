/*
 * Builds sprites on a shared image sheet and keeps the shown sequence name and frame index in
 * step, taking both from the same sheet entry.
 */
#include "display/sprite.hpp"

namespace sw {

namespace {

// make_shared needs a public constructor, and Sprite's own is protected.
struct SpriteMaker : Sprite {
    explicit SpriteMaker(std::shared_ptr<const ImageSheet> sheet) : Sprite(std::move(sheet)) {}
};

} // namespace

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<const ImageSheet> sheet) {
    if (!sheet) throw std::invalid_argument("a sprite needs an image sheet");
    return std::make_shared<SpriteMaker>(std::move(sheet));
}

Sprite::Sprite(std::shared_ptr<const ImageSheet> sheet) : sheet_(std::move(sheet)) {
    // Reads sheet_ because the parameter has already been moved from; the sheet must hold at least
    // one sequence.
    const SheetSequence& first = sheet_->sequences().front();
    sequence_ = first.name;
    frame_ = first.frame;
    const PixelRect r = frameRect();
    storeSize(static_cast<float>(r.w), static_cast<float>(r.h));
}

bool Sprite::setSequence(const std::string& name) {
    const SheetSequence* s = sheet_->findSequence(name);
    if (s == nullptr) return false;
    sequence_ = s->name;
    frame_ = s->frame;
    return true;
}

} // namespace sw
