#include "vervoermiddelen.hpp"

namespace sw::client {

const VervoerRij& vervoerRij(int positie) {
    const bool isPositie = positie >= 1 && positie <= static_cast<int>(vervoerTabel.size());
    return vervoerTabel[isPositie ? static_cast<std::size_t>(positie - 1) : 0];
}

std::vector<std::string> maakVervoerNamen(const Lang& lang) {
    std::vector<std::string> namen;
    namen.reserve(vervoerTabel.size());
    for (const VervoerRij& rij : vervoerTabel)
        namen.push_back(lang.tekst(rij.naamSleutel));
    return namen;
}

} // namespace sw::client
