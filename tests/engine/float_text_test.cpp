#include "headless/float_text.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using sw::appendFloat;
using sw::parseFloat;
using sw::detail::appendFloatWithPrintf;
using sw::detail::parseFloatWithStrtof;

// Both sides read the same texts the same way: the standard library's here, the C library's
// in the browser build.
TEST(FloatText, BothSidesReadTheSameTexts) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"12", true, 12.0f}, {"-3.5", true, -3.5f}, {"0.25", true, 0.25f}, {"1e3", true, 1000.0f},
        {"", false, 0},      {" 1", false, 0},      {"1 ", false, 0},      {"+1", false, 0},
        {"inf", false, 0},   {"nan", false, 0},     {"0x10", false, 0},    {"1e99", false, 0},
        {"12px", false, 0},  {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        for (const auto parse : {&parseFloat, &parseFloatWithStrtof}) {
            float v = -7.0f;
            EXPECT_EQ(parse(c.text, v), c.ok) << '"' << c.text << '"';
            EXPECT_EQ(v, c.ok ? c.value : -7.0f) << '"' << c.text << '"';
        }
    }
}

TEST(FloatText, BothSidesWriteTheShortestTextThatReadsBack) {
    for (const float v : {0.1f, 1.5f, -2.25f, 1.0f / 3.0f, 123456.7f, 1e-7f, 640.0f}) {
        std::string standard;
        std::string printfSide;
        appendFloat(standard, v);
        appendFloatWithPrintf(printfSide, v);
        float back = 0;
        ASSERT_TRUE(parseFloatWithStrtof(printfSide, back)) << printfSide;
        EXPECT_EQ(back, v) << printfSide;
        // Both are as short as a text that reads back can be.
        EXPECT_EQ(printfSide.size(), standard.size()) << standard << " / " << printfSide;
    }
}

} // namespace
