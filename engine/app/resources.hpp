#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sw {

// The app's resource folder (by default <folder of the executable>/resources) and the
// mapping of resource paths such as "images/logo.png" or "vervelend.mp3" into it.
class Resources {
  public:
    explicit Resources(std::filesystem::path dir) : dir_(std::move(dir)) {}

    const std::filesystem::path& dir() const { return dir_; }
    // The file for a relative resource path. Absolute paths, "." / ".." parts and empty
    // paths are refused with AssetError, so a path can never point outside the folder.
    std::filesystem::path resolve(std::string_view resourcePath) const;
    // Whether the resource path is acceptable and names an existing regular file.
    bool exists(std::string_view resourcePath) const;

    // <folder of the running executable>/resources, from /proc/self/exe (the current
    // directory's "resources" when that cannot be read).
    static std::filesystem::path besideExecutable();

  private:
    std::filesystem::path dir_;
};

} // namespace sw
