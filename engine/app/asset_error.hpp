#pragma once

#include <stdexcept>
#include <string>

namespace sw {

// An image, font or sound that cannot be found or read. The run loop reports it as
// "straatwaarde: cannot load <path>: <reason>" and ends the run with exit code 2.
class AssetError : public std::runtime_error {
  public:
    AssetError(std::string path, std::string reason)
        : std::runtime_error("cannot load " + path + ": " + reason), path_(std::move(path)),
          reason_(std::move(reason)) {}
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string path_;
    std::string reason_;
};

} // namespace sw
