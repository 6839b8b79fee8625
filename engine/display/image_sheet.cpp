/*
 * Builds a sheet only after its input has passed the checks, so a finished sheet has at least one
 * sequence, frames of positive size, unique sequence names and frame indexes within range. A
 * sequence returned by findSequence() can therefore index frames() directly.
 */
#include "display/image_sheet.hpp"

#include <set>

namespace sw {

std::shared_ptr<const ImageSheet> ImageSheet::create(std::string imagePath,
                                                     std::vector<PixelRect> frames,
                                                     std::vector<SheetSequence> sequences) {
    if (sequences.empty()) {
        throw std::invalid_argument("image sheet " + imagePath + " has no sequences");
    }
    for (const PixelRect& f : frames) {
        if (f.w <= 0 || f.h <= 0) {
            throw std::invalid_argument("image sheet " + imagePath + " has an empty frame");
        }
    }
    std::set<std::string> names;
    for (const SheetSequence& s : sequences) {
        // With 4 frames, index 3 passes and 4 throws; without frames, every sequence is refused.
        if (s.frame >= frames.size()) {
            throw std::invalid_argument("sequence " + s.name + " of " + imagePath +
                                        " names a missing frame");
        }
        if (!names.insert(s.name).second) {
            throw std::invalid_argument("sequence " + s.name + " of " + imagePath +
                                        " appears twice");
        }
    }
    // make_shared cannot reach the private constructor.
    std::shared_ptr<ImageSheet> sheet(new ImageSheet());
    sheet->imagePath_ = std::move(imagePath);
    sheet->frames_ = std::move(frames);
    sheet->sequences_ = std::move(sequences);
    return sheet;
}

const SheetSequence* ImageSheet::findSequence(const std::string& name) const {
    // Names are unique, so the first match is the only one. The pointer refers into the sheet and
    // is valid only while the sheet lives.
    for (const SheetSequence& s : sequences_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

} // namespace sw
