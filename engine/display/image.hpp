#pragma once

#include "display/object.hpp"

#include <memory>
#include <string>

namespace sw {

// A picture loaded from a resource path such as "images/logo.png", stretched to its
// width x height. The file is read when the image is first drawn (or by preloadImage).
class Image : public Object {
  public:
    static std::shared_ptr<Image> create(std::string path, float width, float height);
    Kind kind() const override { return Kind::image; }

    const std::string& path() const { return path_; }

  protected:
    explicit Image(std::string path) : path_(std::move(path)) {}

  private:
    std::string path_;
};

} // namespace sw
