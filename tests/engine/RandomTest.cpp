#include <gtest/gtest.h>

#include <vector>

#include "platform/services/Random.h"

namespace {

// The browser build is linked with another standard library: the same seed must still give
// the same numbers, or an autoplay visit there would not be the visit the desktop plays.
TEST(Random, TheSameSeedGivesTheSameNumbersOnEveryStandardLibrary) {
    engine::Random random(7);
    std::vector<int> integers;
    for (int i = 0; i < 8; ++i) integers.push_back(random.range(0, 10));
    EXPECT_EQ(integers, (std::vector<int>{5, 0, 8, 6, 1, 8, 9, 8}));
    EXPECT_FLOAT_EQ(random.range(-1.0f, 1.0f), -0.485683918f);
    EXPECT_FLOAT_EQ(random.range(-1.0f, 1.0f), 0.435811281f);
}

TEST(Random, StaysInsideItsRange) {
    engine::Random random(11);
    struct Case {
        int min, max_exclusive;
    };
    for (const Case c : {Case{0, 1}, Case{-3, 4}, Case{5, 6}, Case{-2147483647, 2147483647}}) {
        for (int i = 0; i < 2000; ++i) {
            const int value = random.range(c.min, c.max_exclusive);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max_exclusive);
        }
    }
    EXPECT_EQ(random.range(4, 4), 4);
    EXPECT_EQ(random.range(4, 2), 4);
    for (int i = 0; i < 2000; ++i) {
        const float value = random.range(0.25f, 0.5f);
        ASSERT_GE(value, 0.25f);
        ASSERT_LE(value, 0.5f);
    }
    EXPECT_EQ(random.range(1.0f, 1.0f), 1.0f);
}

TEST(Random, EveryValueOfASmallRangeComes) {
    engine::Random random(3);
    std::vector<int> counts(6, 0);
    for (int i = 0; i < 6000; ++i) ++counts[random.range(0, 6)];
    for (int count : counts) EXPECT_NEAR(count, 1000, 150);
}

}  // namespace
