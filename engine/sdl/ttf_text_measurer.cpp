/*
 * Cuts a text into lines and derives its size from the widest line and the line count. Measuring
 * uses a whole pixel size, and the result is then scaled back to the requested one.
 */
#include "sdl/ttf_text_measurer.hpp"

#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>

namespace sw {

std::vector<std::string_view> splitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    // Gives one line more than there are newlines: "a\n" yields "a" and "", and an empty text
    // yields one empty line, so lines.size() - 1 in measure cannot wrap.
    while (true) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return lines;
}

TextSize TtfTextMeasurer::measure(const std::string& font, float sizePx,
                                  const std::string& text) const {
    // The negated comparison also rejects NaN.
    if (!(sizePx > 0.0f) || !std::isfinite(sizePx)) return {};
    const int px = FontCache::pixelSize(sizePx);
    TTF_Font* f = fonts_->font(font, px);
    const auto lines = splitTextLines(text);
    int widest = 0;
    for (const std::string_view line : lines) {
        if (line.empty()) continue;
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(f, std::string(line).c_str(), &w, &h) == 0) widest = std::max(widest, w);
    }
    const int height = TTF_FontHeight(f) + static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(f);
    // For example, size 19.5 measured at 20 pixels gives k = 0.975, so a 200 pixel line reports
    // 195.
    const float k = sizePx / static_cast<float>(px);
    return {static_cast<float>(widest) * k, static_cast<float>(height) * k};
}

} // namespace sw
