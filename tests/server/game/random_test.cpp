/*
 * Checks a seeded generator by its draws alone: the same seed must give the same sequence, a range
 * must include both its ends with a near-even spread, and percentages must be exact at 0 and 100.
 * The seeds are fixed, so a result repeats from run to run.
 */
#include "game/random.hpp"

#include <array>
#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace sw::game {
namespace {

std::vector<int> draws(std::uint64_t seed, int n) {
    Random rng{seed};
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(rng.between(1, 1000));
    return out;
}

TEST(Random, SameSeedReplaysTheSameDraws) {
    EXPECT_EQ(draws(42, 200), draws(42, 200));
    EXPECT_NE(draws(42, 200), draws(43, 200));
    EXPECT_NE(draws(0, 200), draws(1, 200));
}

TEST(Random, BetweenStaysInRangeAndReachesBothEnds) {
    Random rng{7};
    std::array<int, 6> seen{};
    for (int i = 0; i < 6000; ++i) {
        const int x = rng.between(-2, 3);
        ASSERT_GE(x, -2);
        ASSERT_LE(x, 3);
        // Shifts -2..3 to the indexes 0..5. The ASSERTs above end the test before a stray value
        // could write outside the array.
        ++seen[static_cast<std::size_t>(x + 2)];
    }
    // Each of six values is drawn about 1000 times; a biased draw would stray far.
    for (const int count : seen) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(Random, DegenerateAndExtremeRanges) {
    Random rng{9};
    EXPECT_EQ(rng.between(5, 5), 5);
    // With the bounds reversed the first one comes back.
    EXPECT_EQ(rng.between(5, 4), 5);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 200; ++i) {
        // This range holds 2^32 values, one more than a 32-bit unsigned count can express.
        const int x = rng.between(INT_MIN, INT_MAX);
        negative = negative || x < 0;
        positive = positive || x > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(Random, PercentZeroNeverHundredAlways) {
    Random rng{11};
    int hits = 0;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(rng.percent(0));
        EXPECT_TRUE(rng.percent(100));
        hits += rng.percent(25) ? 1 : 0;
    }
    EXPECT_GT(hits, 180);
    EXPECT_LT(hits, 320);
}

} // namespace
} // namespace sw::game
