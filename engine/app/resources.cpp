#include "app/resources.hpp"

#include "app/asset_error.hpp"

#include <system_error>

namespace sw {

std::filesystem::path Resources::resolve(std::string_view resourcePath) const {
    const std::string text(resourcePath);
    const std::filesystem::path rel(text);
    if (text.empty()) throw AssetError(text, "empty resource path");
    if (rel.is_absolute() || rel.has_root_name()) {
        throw AssetError(text, "resource paths must be relative");
    }
    for (const auto& part : rel) {
        if (part == "." || part == "..") {
            throw AssetError(text, "resource paths may not contain . or ..");
        }
    }
    return dir_ / rel;
}

bool Resources::exists(std::string_view resourcePath) const {
    try {
        std::error_code ec;
        return std::filesystem::is_regular_file(resolve(resourcePath), ec);
    } catch (const AssetError&) {
        return false;
    }
}

std::filesystem::path Resources::besideExecutable() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::filesystem::current_path(ec) / "resources";
    return exe.parent_path() / "resources";
}

} // namespace sw
