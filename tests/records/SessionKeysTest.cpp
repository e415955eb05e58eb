/*
 * Pins down how a record's preference key is formed and where that form is ambiguous. Because
 * prefix and number are joined without a separator, two different pairs can give the same key, and
 * the second half checks the function that reports such a pair for the touch counts.
 */
#include <gtest/gtest.h>

#include "records/Keys.h"

namespace {

struct KeyCase {
    const char* prefix;
    int session;
    const char* key;
};

class SessionKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SessionKeys, ArePrefixThenDecimalNumberWithNothingBetween) {
    EXPECT_EQ(records::session_key(GetParam().prefix, GetParam().session), GetParam().key);
}

// The third and fourth cases give the same text on purpose: "TouchNumber360" with 1 and
// "TouchNumber" with 3601 both become "TouchNumber3601".
INSTANTIATE_TEST_SUITE_P(Forms, SessionKeys,
                         ::testing::Values(KeyCase{"PlayerName", 3, "PlayerName3"},
                                           KeyCase{"360True", 12, "360True12"},
                                           KeyCase{"TouchNumber360", 1, "TouchNumber3601"},
                                           KeyCase{"TouchNumber", 3601, "TouchNumber3601"},
                                           KeyCase{"True", 0, "True0"}, KeyCase{"Wrong", 100, "Wrong100"}));

}  // namespace

namespace {

struct ClashCase {
    int cards_record;
    int throwing_record;  // 0: no record's Throwing touch key is its Cards touch key
};

class TouchKeyClash : public ::testing::TestWithParam<ClashCase> {};

TEST_P(TouchKeyClash, HoldsExactlyWhenTheDigitsAre360AndARecordNumber) {
    const ClashCase c = GetParam();
    EXPECT_EQ(records::throwing_record_sharing_cards_touch_key(c.cards_record), c.throwing_record);
    // Confirms with the real key function that a reported clash is one; for 36012 and 12 both
    // sides are "TouchNumber36012".
    if (c.throwing_record > 0) {
        EXPECT_EQ(records::session_key("TouchNumber", c.cards_record),
                  records::session_key("TouchNumber360", c.throwing_record));
    }
}

// The edges lie around the digits after 360: 3600 leaves "0", which is no record, and 36001 leaves
// "01", which no number is written as, while 360100 leaves 100.
INSTANTIATE_TEST_SUITE_P(RecordNumbers, TouchKeyClash,
                         ::testing::Values(ClashCase{1, 0}, ClashCase{360, 0}, ClashCase{3599, 0},
                                           ClashCase{3600, 0}, ClashCase{3601, 1}, ClashCase{3609, 9},
                                           ClashCase{3610, 0}, ClashCase{3699, 0}, ClashCase{36010, 10},
                                           ClashCase{36099, 99}, ClashCase{3700, 0}, ClashCase{36001, 0},
                                           ClashCase{36012, 12}, ClashCase{36100, 0}, ClashCase{360100, 100},
                                           ClashCase{37000, 0}, ClashCase{0, 0}));

}  // namespace
