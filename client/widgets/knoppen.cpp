#include "widgets/knoppen.hpp"

#include "display/factory.hpp"

#include <string>
#include <vector>

namespace sw::client {

namespace {

template <std::size_t N>
void snij(const std::array<SheetFrame, N>& tabel, std::string_view beeld,
          std::shared_ptr<const ImageSheet>& sheet, std::vector<SheetSequence>& sequenties) {
    std::vector<PixelRect> frames;
    sequenties.clear();
    for (std::size_t i = 0; i < tabel.size(); ++i) {
        frames.push_back(tabel[i].rect);
        sequenties.push_back({std::string(tabel[i].sequence), i});
    }
    sheet = ImageSheet::create(std::string(beeld), std::move(frames), sequenties);
}

} // namespace

Knoppen snijKnoppen() {
    Knoppen knoppen;
    snij(gameButtonFrames, gameButtonImage, knoppen.gameButtonSheet,
         knoppen.gameButtonSequenceData);
    snij(menuButtonFrames, menuButtonImage, knoppen.menuButtonSheet,
         knoppen.menuButtonSequenceData);
    return knoppen;
}

std::shared_ptr<Sprite> maakKnop(Group& ouder, const std::shared_ptr<const ImageSheet>& sheet,
                                 float x, float y, float breedte, float hoogte) {
    auto knop = newSprite(ouder, sheet, x, y);
    knop->setSize(breedte, hoogte);
    return knop;
}

} // namespace sw::client
