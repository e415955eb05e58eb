/*
 * Checks the waits between sync tries: their growth, their cap, their jitter, and that they follow
 * from the seed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "research/SyncBackoff.h"

namespace research {
namespace {

// Starts from a new backoff on each call, so equal seeds can be compared from the first try.
std::vector<double> waits(std::uint64_t seed, int count) {
    SyncBackoff backoff(seed);
    std::vector<double> found;
    for (int i = 0; i < count; ++i) found.push_back(backoff.next_delay_seconds());
    return found;
}

TEST(SyncBackoff, DoublesFromOneSecondToFiveMinutesJitteredDownToHalfAndNeverGivesUp) {
    const auto found = waits(7, 200);
    for (std::size_t i = 0; i < found.size(); ++i) {
        // The shift stops at 16 because 200 tries would overflow an int; by then the cap has long
        // decided the result.
        const double full =
            std::min(SyncBackoff::kCapSeconds, SyncBackoff::kFirstSeconds * (1 << std::min<int>(i, 16)));
        EXPECT_GE(found[i], full / 2) << "try " << i;
        EXPECT_LE(found[i], full) << "try " << i;
    }
    // Still trying after 200 failures, at most 5 minutes apart.
    EXPECT_GE(found.back(), SyncBackoff::kCapSeconds / 2);
}

TEST(SyncBackoff, TheSameSeedGivesTheSameWaitsAndASuccessStartsOver) {
    EXPECT_EQ(waits(42, 20), waits(42, 20));
    EXPECT_NE(waits(42, 20), waits(43, 20)) << "devices with other seeds do not knock together";
    SyncBackoff backoff(1);
    // Ten failures bring the wait near the cap, so a short one afterwards proves the reset.
    for (int i = 0; i < 10; ++i) backoff.next_delay_seconds();
    backoff.reset();
    EXPECT_LE(backoff.next_delay_seconds(), SyncBackoff::kFirstSeconds);
}

}  // namespace
}  // namespace research
