#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace sw {

// How the files of a resource folder are reached. The default is the file system; the SDL
// run reads through SDL's file access (sdl/sdl_file.hpp), which on Android also opens the
// assets inside the app's package, where no file system path leads.
struct FileAccess {
    // Whether the file can be opened and read (a regular file, or an asset of the package).
    std::function<bool(const std::filesystem::path& file)> exists;
    // The file's bytes, at most `maxBytes` of them; nothing when it cannot be opened or read.
    std::function<std::optional<std::string>(const std::filesystem::path& file,
                                             std::size_t maxBytes)>
        read;

    // Through std::filesystem and std::ifstream.
    static FileAccess fileSystem();
};

// The app's resource folder (by default <folder of the executable>/resources) and the
// mapping of resource paths such as "images/logo.png" or "vervelend.mp3" into it.
class Resources {
  public:
    explicit Resources(std::filesystem::path dir, FileAccess access = FileAccess::fileSystem());

    const std::filesystem::path& dir() const { return dir_; }
    // The file for a relative resource path. Absolute paths, "." / ".." parts and empty
    // paths are refused with AssetError, so a path can never point outside the folder.
    std::filesystem::path resolve(std::string_view resourcePath) const;
    // Whether the resource path is acceptable and names a file that can be read.
    bool exists(std::string_view resourcePath) const;
    // Whether a file (a resolved path, or a system font's) can be read, by this folder's
    // file access.
    bool fileExists(const std::filesystem::path& file) const;
    // The resource's bytes, at most `maxBytes`; nothing when it cannot be read. Throws
    // AssetError for a path resolve() refuses.
    std::optional<std::string>
    read(std::string_view resourcePath,
         std::size_t maxBytes = std::numeric_limits<std::size_t>::max()) const;

    // <folder of the running executable>/resources, from /proc/self/exe (the current
    // directory's "resources" when that cannot be read). On Android: "", the root of the
    // package's assets, which SDL's file access opens by relative path.
    static std::filesystem::path besideExecutable();

  private:
    std::filesystem::path dir_;
    FileAccess access_;
};

} // namespace sw
