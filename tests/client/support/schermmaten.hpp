#pragma once

// The landscape screens a phone reports, from 16:10 to 20:9 and beyond, and a computer's
// window of 4:3, for the tests that run the game at each size.

#include <gtest/gtest.h>
#include <string>

namespace sw::client::testing {

struct Maat {
    int w;
    int h;
};

inline auto telefoonMaten() {
    return ::testing::Values(Maat{1920, 1080}, Maat{2400, 1080}, Maat{2960, 1440}, Maat{1280, 800},
                             Maat{1280, 720}, Maat{1024, 768});
}

// A test's name for a size: "1280x800".
inline std::string maatNaam(const ::testing::TestParamInfo<Maat>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

} // namespace sw::client::testing
