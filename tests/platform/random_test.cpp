// The real random source: the same seed gives the same draws on every build.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/random.h"

namespace korvanth::tests {

// Checks draw_between on a generator the test owns, and random_between on the shared source that
// seed_random resets. A local generator built from a given seed makes the draws repeatable, so
// exact values can be pinned.
std::vector<int> first_draws(std::uint32_t seed, int low, int high, int count) {
    std::mt19937 twister{seed};
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(draw_between(twister, low, high));
    }
    return draws;
}

// Pinned: a change here changes every seeded game and every recording.
TEST(RandomSource, TheFirstDrawsOfASeedArePinned) {
    EXPECT_EQ(first_draws(7, 1, 50, 8), (std::vector<int>{16, 43, 22, 37, 34, 48, 38, 30}));
    EXPECT_EQ(first_draws(1, -3, 3, 8), (std::vector<int>{-3, 0, 1, 0, 0, 3, -3, 2}));
}

TEST(RandomSource, DrawsStayInTheirRangeAndReachBothEnds) {
    struct range {
        int low, high;
    };
    for (const range r :
         {range{0, 0}, range{1, 2}, range{-5, 5}, range{1, 50}, range{0, 1'000'000}}) {
        std::mt19937 twister{3};
        bool saw_low = false, saw_high = false;
        for (int i = 0; i < 20'000; ++i) {
            const int draw = draw_between(twister, r.low, r.high);
            ASSERT_GE(draw, r.low);
            ASSERT_LE(draw, r.high);
            saw_low |= draw == r.low;
            saw_high |= draw == r.high;
        }
        // A range of a million values would probably miss an end in 20,000 draws. In 1 to 50 a
        // value comes up about 400 times.
        if (r.high - r.low < 100) {
            EXPECT_TRUE(saw_low && saw_high) << r.low << ".." << r.high;
        }
    }
}

TEST(RandomSource, TheWholeRangeOfIntTakesAnyOutput) {
    std::mt19937 twister{9};
    std::mt19937 copy{9};
    const int draw = draw_between(twister, INT32_MIN, INT32_MAX);
    // The range has 2^32 values, one for each 32-bit output, so the draw is INT32_MIN plus the raw
    // output. The subtraction is done in 64 bits because it can exceed int.
    EXPECT_EQ(static_cast<std::int64_t>(draw) - INT32_MIN, static_cast<std::int64_t>(copy()));
}

TEST(RandomSource, SeedingTheRealSourceRepeatsItsDraws) {
    seed_random(11);
    std::vector<int> first, second;
    for (int i = 0; i < 10; ++i) first.push_back(random_between(1, 6));
    // Seeding again must discard the state left by the first ten draws.
    seed_random(11);
    for (int i = 0; i < 10; ++i) second.push_back(random_between(1, 6));
    EXPECT_EQ(first, second);
}

}  // namespace korvanth::tests
