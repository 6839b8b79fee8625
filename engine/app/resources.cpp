/*
 * Maps relative resource names to files beneath one folder and reaches those files through two
 * replaceable functions. exists() and read() send a name through resolve() first, while
 * fileExists() hands a ready path straight to the access function.
 */
#include "app/resources.hpp"

#include "app/asset_error.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

namespace sw {

FileAccess FileAccess::fileSystem() {
    FileAccess access;
    access.exists = [](const std::filesystem::path& file) {
        std::error_code ec;
        return std::filesystem::is_regular_file(file, ec);
    };
    access.read = [](const std::filesystem::path& file,
                     std::size_t maxBytes) -> std::optional<std::string> {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        std::string bytes;
        std::vector<char> chunk(64 * 1024);
        // Reads in chunks of at most 65536 bytes. With maxBytes 24 a single read asks for 24; a
        // file of 100000 bytes without a limit comes as 65536 and then 34464, and that short read
        // ends the loop.
        while (bytes.size() < maxBytes && in) {
            const std::size_t want = std::min(chunk.size(), maxBytes - bytes.size());
            in.read(chunk.data(), static_cast<std::streamsize>(want));
            bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        }
        // Reaching the end also sets failbit, so only badbit counts as a failed read.
        if (in.bad()) return std::nullopt;
        return bytes;
    };
    return access;
}

Resources::Resources(std::filesystem::path dir, FileAccess access)
    : dir_(std::move(dir)), access_(std::move(access)) {
    const FileAccess fallback = FileAccess::fileSystem();
    // Each missing function is filled in separately, so later calls need no test for an empty one.
    if (!access_.exists) access_.exists = fallback.exists;
    if (!access_.read) access_.read = fallback.read;
}

std::filesystem::path Resources::resolve(std::string_view resourcePath) const {
    const std::string text(resourcePath);
    const std::filesystem::path rel(text);
    if (text.empty()) throw AssetError(text, "empty resource path");
    // Joining an absolute path with operator/ would discard dir_ altogether.
    if (rel.is_absolute() || rel.has_root_name()) {
        throw AssetError(text, "resource paths must be relative");
    }
    // Compares whole components, so "a..b.png" passes while "images/../x.png" is refused.
    for (const auto& part : rel) {
        if (part == "." || part == "..") {
            throw AssetError(text, "resource paths may not contain . or ..");
        }
    }
    return dir_ / rel;
}

bool Resources::exists(std::string_view resourcePath) const {
    // A refused path counts as absent here, whereas read() lets the AssetError through.
    try {
        return fileExists(resolve(resourcePath));
    } catch (const AssetError&) {
        return false;
    }
}

bool Resources::fileExists(const std::filesystem::path& file) const {
    return access_.exists(file);
}

std::optional<std::string> Resources::read(std::string_view resourcePath,
                                           std::size_t maxBytes) const {
    return access_.read(resolve(resourcePath), maxBytes);
}

std::filesystem::path Resources::besideExecutable() {
#ifdef __ANDROID__
    return {};
#else
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link the working directory stands in for the executable's folder.
    if (ec || exe.empty()) return std::filesystem::current_path(ec) / "resources";
    return exe.parent_path() / "resources";
#endif
}

} // namespace sw
