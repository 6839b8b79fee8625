/*
 * Answers two kinds of request with system-independent defaults: alerts the system cannot show,
 * and reads of resource files. imageSize() takes its bytes from the virtual readResource(), so a
 * platform that overrides only the reading still gets PNG sizes from wherever its files live.
 */
#include "app/platform.hpp"

#include "app/asset_error.hpp"
#include "app/resources.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace sw {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    // Each byte is widened before its shift, since a promoted int would overflow for 0x80 and
    // above. Bytes 00 00 01 40 give 256 + 64 = 320.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

} // namespace

int Platform::alertToFallback(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons) {
    if (!alertFallback_) return 0;
    // A copy: the fallback may set another one.
    const AlertFallback fallback = alertFallback_;
    fallback(title, message, buttons);
    return -1;
}

std::optional<std::string> Platform::readResource(const std::string& resourcePath,
                                                  std::size_t maxBytes) {
    return FileAccess::fileSystem().read(this->resourcePath(resourcePath), maxBytes);
}

ImageSize Platform::imageSize(const std::string& resourcePath) {
    const std::optional<std::string> bytes = readResource(resourcePath, 24);
    if (!bytes) throw AssetError(resourcePath, "no such file");
    // The signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
    std::array<unsigned char, 24> head{};
    // The 24-byte cap makes the copy fit; a shorter file leaves zeros at the end and fails the
    // size test below.
    std::copy(bytes->begin(), bytes->end(), head.begin());
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P',  'N',  'G',
                                                            '\r', '\n', 0x1A, '\n'};
    if (bytes->size() != head.size() ||
        !std::equal(signature.begin(), signature.end(), head.begin()) ||
        std::string(reinterpret_cast<const char*>(head.data()) + 12, 4) != "IHDR") {
        throw AssetError(resourcePath, "not a PNG image");
    }
    const std::uint32_t w = bigEndian32(head.data() + 16);
    const std::uint32_t h = bigEndian32(head.data() + 20);
    // The limit of 16777216 also keeps both casts to int lossless.
    if (w == 0 || h == 0 || w > 1u << 24 || h > 1u << 24) {
        throw AssetError(resourcePath, "PNG image with a bad size");
    }
    return {static_cast<int>(w), static_cast<int>(h)};
}

} // namespace sw
