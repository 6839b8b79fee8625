#pragma once

#include "display/object.hpp"
#include "display/text_measurer.hpp"

#include <memory>
#include <string>

namespace sw {

// How the lines of a multi-line text line up with each other inside its box.
enum class TextAlign { left, center, right };

struct TextStyle {
    std::string text;
    // A font registry name: "grimdale", "digit", "myunderwood"; "" = the default font.
    std::string font;
    // The font's size in pixels.
    float size = 16.0f;
    Color color = Color::white();
    TextAlign align = TextAlign::left;
    // Draws a light copy 1 px up-left and a dark copy 1 px down-right under the text.
    bool embossed = false;
};

// A text in one font and size, one or more lines (split on "\n"). Its width and height are
// measured, not set: they change whenever the string, font or size changes, and the anchor
// keeps the anchor point fixed (anchor 0, 0 keeps the top-left corner in place, anchor 1, 0
// the right edge). setWidth/setHeight do nothing; to fit a text, scale it.
class Text : public Object {
  public:
    static std::shared_ptr<Text> create(std::shared_ptr<const TextMeasurer> measurer,
                                        TextStyle style);
    Kind kind() const override { return Kind::text; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& font() const { return font_; }
    void setFont(std::string font);
    float fontSize() const { return size_; }
    void setFontSize(float sizePx);
    // The text colour is the object's fill colour.
    Color color() const { return fillColor(); }
    void setColor(Color color) { setFillColor(color); }
    TextAlign align() const { return align_; }
    void setAlign(TextAlign align) { align_ = align; }
    bool isEmbossed() const { return embossed_; }
    void setEmbossed(bool embossed) { embossed_ = embossed; }
    // The colours of the emboss copies (default: white at 0.6 and black at 0.6).
    Color embossHighlight() const { return highlight_; }
    Color embossShadow() const { return shadow_; }
    void setEmbossColors(Color highlight, Color shadow);

    void setWidth(float) override {}
    void setHeight(float) override {}

  protected:
    Text(std::shared_ptr<const TextMeasurer> measurer, TextStyle style);

  private:
    void remeasure();

    std::shared_ptr<const TextMeasurer> measurer_;
    std::string text_;
    std::string font_;
    float size_ = 16.0f;
    TextAlign align_ = TextAlign::left;
    bool embossed_ = false;
    Color highlight_ = Color::rgb(1.0f, 1.0f, 1.0f, 0.6f);
    Color shadow_ = Color::rgb(0.0f, 0.0f, 0.0f, 0.6f);
};

} // namespace sw
