#pragma once

#include "geometry/bounds.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw {

// A one-frame sequence of a sheet: a name and the frame it shows.
struct SheetSequence {
    std::string name;
    // Index into the sheet's frames, from 0.
    std::size_t frame = 0;
};

// One image cut into frames by rectangles, with named sequences that each show one frame
// still. Immutable once made; sprites share it.
class ImageSheet {
  public:
    // Throws std::invalid_argument for no sequences, a sequence naming a frame that does
    // not exist, an empty frame rectangle, or a repeated sequence name.
    static std::shared_ptr<const ImageSheet> create(std::string imagePath,
                                                    std::vector<PixelRect> frames,
                                                    std::vector<SheetSequence> sequences);

    const std::string& imagePath() const { return imagePath_; }
    const std::vector<PixelRect>& frames() const { return frames_; }
    const std::vector<SheetSequence>& sequences() const { return sequences_; }
    // The sequence with this name, if any.
    const SheetSequence* findSequence(const std::string& name) const;

  private:
    ImageSheet() = default;

    std::string imagePath_;
    std::vector<PixelRect> frames_;
    std::vector<SheetSequence> sequences_;
};

} // namespace sw
