/*
 * Keeps a text's stored size in step with its string, font and font size. The constructor and the
 * setters of those three end in remeasure(), which asks the shared measurer and stores the answer.
 * Emboss colours play no part in measuring, so changing them leaves the size alone.
 */
#include "display/text.hpp"

#include <stdexcept>

namespace sw {

namespace {

struct TextMaker : Text {
    TextMaker(std::shared_ptr<const TextMeasurer> measurer, TextStyle style)
        : Text(std::move(measurer), std::move(style)) {}
};

} // namespace

std::shared_ptr<Text> Text::create(std::shared_ptr<const TextMeasurer> measurer, TextStyle style) {
    if (!measurer) throw std::invalid_argument("a text needs a measurer");
    return std::make_shared<TextMaker>(std::move(measurer), std::move(style));
}

Text::Text(std::shared_ptr<const TextMeasurer> measurer, TextStyle style)
    : measurer_(std::move(measurer)), text_(std::move(style.text)), font_(std::move(style.font)),
      size_(style.size), align_(style.align), embossed_(style.embossed) {
    setFillColor(style.color);
    // Comes last because it reads the font, size and string set above.
    remeasure();
}

void Text::setText(std::string text) {
    // An unchanged string skips the measuring.
    if (text == text_) return;
    text_ = std::move(text);
    remeasure();
}

void Text::setFont(std::string font) {
    if (font == font_) return;
    font_ = std::move(font);
    remeasure();
}

void Text::setFontSize(float sizePx) {
    if (sizePx == size_) return;
    size_ = sizePx;
    remeasure();
}

void Text::setEmbossColors(Color highlight, Color shadow) {
    highlight_ = highlight;
    shadow_ = shadow;
}

void Text::remeasure() {
    // The result goes through storeSize because setWidth and setHeight do nothing here.
    const TextSize s = measurer_->measure(font_, size_, text_);
    storeSize(s.width, s.height);
}

} // namespace sw
