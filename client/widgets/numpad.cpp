#include "widgets/numpad.hpp"

#include "app.hpp"

namespace sw::client {

void killNumpad() {
    app().hoofd.numpadAan = false;
}

} // namespace sw::client
