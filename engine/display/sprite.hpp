#pragma once

#include "display/image_sheet.hpp"
#include "display/object.hpp"

#include <memory>
#include <string>

namespace sw {

// A picture showing one frame of an image sheet, chosen by sequence name. A new sprite shows
// the sheet's first sequence and takes that frame's size; setting another sequence keeps the
// sprite's width and height (the frame is stretched into them), so a button keeps its place
// and size when it shows its pressed look.
class Sprite : public Object {
  public:
    static std::shared_ptr<Sprite> create(std::shared_ptr<const ImageSheet> sheet);
    Kind kind() const override { return Kind::sprite; }

    // Shows the named sequence. An unknown name changes nothing and returns false.
    bool setSequence(const std::string& name);
    const std::string& sequence() const { return sequence_; }
    // The frame being shown: its index and its rectangle in the sheet's image.
    std::size_t frameIndex() const { return frame_; }
    PixelRect frameRect() const { return sheet_->frames().at(frame_); }

    const ImageSheet& sheet() const { return *sheet_; }
    const std::string& imagePath() const { return sheet_->imagePath(); }

  protected:
    explicit Sprite(std::shared_ptr<const ImageSheet> sheet);

  private:
    std::shared_ptr<const ImageSheet> sheet_;
    std::string sequence_;
    std::size_t frame_ = 0;
};

} // namespace sw
