#pragma once

#include "display/text_measurer.hpp"
#include "sdl/font_cache.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// Splits a text into its lines ("\n"; a "\r" before it is dropped).
std::vector<std::string_view> splitTextLines(std::string_view text);

// Measures texts with the real fonts, exactly as TextCache draws them: the widest line, and
// the first line's height plus one line skip per further line. A fractional size is measured
// at the whole pixel size it is drawn at and scaled by size / pixel size.
class TtfTextMeasurer : public TextMeasurer {
  public:
    explicit TtfTextMeasurer(std::shared_ptr<FontCache> fonts) : fonts_(std::move(fonts)) {}
    TextSize measure(const std::string& font, float sizePx, const std::string& text) const override;

  private:
    std::shared_ptr<FontCache> fonts_;
};

} // namespace sw
