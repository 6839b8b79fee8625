/*
 * Estimates a text's size from its character and line counts alone.
 */
#include "display/text_measurer.hpp"

#include <algorithm>

namespace sw {

// With the default factors, "ab\nc" at size 10 is 2 * 0.5 * 10 = 10 wide and 2 * 1.2 * 10 = 24
// high.
TextSize FixedTextMeasurer::measure(const std::string& /*font*/, float sizePx,
                                    const std::string& text) const {
    // Starts at 1, so an empty text is 0 wide but one line high.
    int lines = 1;
    int column = 0;
    int widest = 0;
    for (const char ch : text) {
        if (ch == '\n') {
            ++lines;
            column = 0;
            continue;
        }
        // Count code points: skip UTF-8 continuation bytes.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++column;
        widest = std::max(widest, column);
    }
    return {static_cast<float>(widest) * advance_ * sizePx,
            static_cast<float>(lines) * lineHeight_ * sizePx};
}

} // namespace sw
