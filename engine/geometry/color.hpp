#pragma once

#include <cstdint>

namespace sw {

// An RGBA colour with channels in 0..1 (the game's own notation); `rgb8` takes 0..255.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }
    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Channels clamped to 0..1 and rounded to 0..255, for drawing and cache keys.
    std::uint8_t r8() const { return toByte(r); }
    std::uint8_t g8() const { return toByte(g); }
    std::uint8_t b8() const { return toByte(b); }
    std::uint8_t a8() const { return toByte(a); }

    friend constexpr bool operator==(const Color&, const Color&) = default;

  private:
    static std::uint8_t toByte(float v) {
        const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
    }
};

} // namespace sw
