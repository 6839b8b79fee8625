#pragma once

#include <string>

namespace sw {

// The size of a text as it will be drawn, lines split on "\n".
struct TextSize {
    float width = 0.0f;  // the widest line
    float height = 0.0f; // all lines
};

// Measures texts so that a Text knows its size before it is drawn, and the game can fit a
// text (for instance scale a message down to half the screen's width). The window and
// headless runs measure with the real fonts; core tests use FixedTextMeasurer.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // `font` is a registry name ("" = the default font), `sizePx` the font's pixel size.
    // May throw AssetError when the font cannot be loaded.
    virtual TextSize measure(const std::string& font, float sizePx,
                             const std::string& text) const = 0;
};

// A font-free measurer: every character (UTF-8 code point) is `advance` x size wide and every
// line `lineHeight` x size high. Deterministic, for tests of the core.
class FixedTextMeasurer : public TextMeasurer {
  public:
    explicit FixedTextMeasurer(float advance = 0.5f, float lineHeight = 1.2f)
        : advance_(advance), lineHeight_(lineHeight) {}
    TextSize measure(const std::string& font, float sizePx, const std::string& text) const override;

  private:
    float advance_ = 0.5f;
    float lineHeight_ = 1.2f;
};

} // namespace sw
