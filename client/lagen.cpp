/*
 * Creates the stage's groups in Laag order, so a layer's enum value is its array index.
 */
#include "lagen.hpp"

#include "app.hpp"
#include "display/factory.hpp"

namespace sw::client {

Lagen maakLagen(Engine& engine) {
    Lagen lagen;
    for (auto& groep : lagen)
        groep = newGroup(engine.stage());
    return lagen;
}

Group& laag(Laag welke) {
    return *app().lagen[static_cast<std::size_t>(welke)];
}

} // namespace sw::client
