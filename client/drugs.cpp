/*
 * Looks up the names in the order of drugTabel, which fixes each drug's index.
 */
#include "drugs.hpp"

namespace sw::client {

std::vector<std::string> maakDrugsNamen(const Lang& lang) {
    std::vector<std::string> namen;
    namen.reserve(drugTabel.size());
    for (const DrugRij& rij : drugTabel)
        namen.push_back(lang.tekst(rij.naamSleutel));
    return namen;
}

} // namespace sw::client
