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

INSTANTIATE_TEST_SUITE_P(Forms, SessionKeys,
                         ::testing::Values(KeyCase{"PlayerName", 3, "PlayerName3"},
                                           KeyCase{"360True", 12, "360True12"},
                                           KeyCase{"TouchNumber360", 1, "TouchNumber3601"},
                                           KeyCase{"TouchNumber", 3601, "TouchNumber3601"},
                                           KeyCase{"True", 0, "True0"}, KeyCase{"Wrong", 100, "Wrong100"}));

}  // namespace
