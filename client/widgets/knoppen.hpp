#pragma once

// The two button image sheets that every sprite button is cut from.
//
// gameButtonSheet, "images/knoppen.png" (1250 x 1250): eleven frames, all 250 high; the number
// in front of a sequence name is the button's width in units of 250 pixels. A name ending in
// "normal" is a button at rest, the same name ending in "normalpress" that button touched.
// menuButtonSheet, "images/menuknoppen.png" (1392 x 864): three frames of 1392 x 288 stacked
// from the top, "menunormal", "menupress", "menudisabled".
//
// A sprite made from a sheet shows its first sequence ("1normal", "menunormal") until another
// is set:
//
//     auto knop = maakKnop(groep, app().knoppen.gameButtonSheet, x, y, w, h);
//     knop->setSequence("3normalpress");

#include "display/group.hpp"
#include "display/image_sheet.hpp"
#include "display/sprite.hpp"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace sw::client {

// The two button image sheets, cut at start-up.
struct Knoppen {
    std::shared_ptr<const ImageSheet> gameButtonSheet;
    std::vector<SheetSequence> gameButtonSequenceData;
    std::shared_ptr<const ImageSheet> menuButtonSheet;
    std::vector<SheetSequence> menuButtonSequenceData;
};

struct SheetFrame {
    PixelRect rect;
    std::string_view sequence;
};

inline constexpr std::string_view gameButtonImage = "images/knoppen.png";
inline constexpr int gameButtonImageW = 1250;
inline constexpr int gameButtonImageH = 1250;
// Frame n (from 1) is entry n - 1; each sequence shows the frame of its row.
inline constexpr std::array<SheetFrame, 11> gameButtonFrames{{
    {{0, 0, 250, 250}, "1normal"},
    {{250, 0, 250, 250}, "1normalpress"},
    {{500, 0, 250, 250}, "1inactive"},
    {{750, 0, 250, 250}, "1inactivepress"},
    {{1000, 0, 250, 250}, "1disabled"},
    {{0, 250, 375, 250}, "1.5normal"},
    {{375, 250, 750, 250}, "3normal"},
    {{0, 500, 375, 250}, "1.5normalpress"},
    {{375, 500, 750, 250}, "3normalpress"},
    {{0, 750, 1250, 250}, "5normal"},
    {{0, 1000, 1250, 250}, "5normalpress"},
}};

inline constexpr std::string_view menuButtonImage = "images/menuknoppen.png";
inline constexpr int menuButtonImageW = 1392;
inline constexpr int menuButtonImageH = 864;
inline constexpr std::array<SheetFrame, 3> menuButtonFrames{{
    {{0, 0, 1392, 288}, "menunormal"},
    {{0, 288, 1392, 288}, "menupress"},
    {{0, 576, 1392, 288}, "menudisabled"},
}};

// Cuts both sheets.
Knoppen snijKnoppen();

// A sprite button from `sheet`, centred at (x, y), `breedte` x `hoogte`, on top of `ouder`.
std::shared_ptr<Sprite> maakKnop(Group& ouder, const std::shared_ptr<const ImageSheet>& sheet,
                                 float x, float y, float breedte, float hoogte);

} // namespace sw::client
