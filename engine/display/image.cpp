/*
 * Builds a shared image through a local subclass that can reach the protected constructor, then
 * sets its size.
 */
#include "display/image.hpp"

namespace sw {

namespace {

struct ImageMaker : Image {
    explicit ImageMaker(std::string path) : Image(std::move(path)) {}
};

} // namespace

std::shared_ptr<Image> Image::create(std::string path, float width, float height) {
    auto image = std::make_shared<ImageMaker>(std::move(path));
    image->setSize(width, height);
    return image;
}

} // namespace sw
