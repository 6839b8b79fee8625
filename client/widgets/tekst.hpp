#pragma once

// Texts as the game's screens place them: a style, an anchor point, and a width to keep to.
//
//     auto prijs = maakTekst(groep, "45678", x, y, h / 26.0f, zwart, 0.5f, 0.5f);
//     pasIn(*prijs, kolomBreedte);

#include "display/group.hpp"
#include "display/text.hpp"
#include "geometry/color.hpp"

#include <memory>
#include <string>

namespace sw::client {

// A text on top of `groep` with its anchor point (ankerX, ankerY) at (x, y); `font` "" is the
// default font.
std::shared_ptr<Text> maakTekst(Group& groep, const std::string& inhoud, float x, float y,
                                float grootte, Color kleur, float ankerX = 0.5f,
                                float ankerY = 0.5f, const std::string& font = {});
// Shrinks a text evenly so that it is at most `breedte` wide; a narrower one keeps its size.
void pasIn(Text& tekst, float breedte);
// Sets a text, then fits it into `breedte`; a missing text is left alone.
void zetPassend(Text& tekst, const std::string& inhoud, float breedte);
void zetPassend(const std::shared_ptr<Text>& tekst, const std::string& inhoud, float breedte);

} // namespace sw::client
