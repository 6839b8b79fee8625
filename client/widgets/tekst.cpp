/*
 * Creates anchored texts and scales them down to a given width, either once or each time their
 * content changes.
 */
#include "widgets/tekst.hpp"

#include "app.hpp"

namespace sw::client {

std::shared_ptr<Text> maakTekst(Group& groep, const std::string& inhoud, float x, float y,
                                float grootte, Color kleur, float ankerX, float ankerY,
                                const std::string& font) {
    TextStyle stijl;
    stijl.text = inhoud;
    stijl.font = font;
    stijl.size = grootte;
    stijl.color = kleur;
    auto tekst = engine().newText(groep, stijl, x, y);
    tekst->setAnchor(ankerX, ankerY);
    tekst->setPosition(x, y);
    return tekst;
}

void pasIn(Text& tekst, float breedte) {
    // Back to full size first; otherwise a text shrunk for a long content would stay small with a
    // short one.
    tekst.setScale(1.0f, 1.0f);
    // A text 200 wide in a breedte of 150 gets scale 0.75 on both axes.
    if (tekst.width() > breedte && tekst.width() > 0.0f)
        tekst.setScale(breedte / tekst.width(), breedte / tekst.width());
}

void zetPassend(Text& tekst, const std::string& inhoud, float breedte) {
    tekst.setText(inhoud);
    pasIn(tekst, breedte);
}

void zetPassend(const std::shared_ptr<Text>& tekst, const std::string& inhoud, float breedte) {
    if (tekst) zetPassend(*tekst, inhoud, breedte);
}

} // namespace sw::client
