#include <gtest/gtest.h>

#include <vector>

#include "reports/ColumnSpread.h"

namespace {

using reports::ColumnPlace;
using reports::SpreadColumn;

// Two columns laid out at 100 + 100 from x 10; the first may grow by 300, the second by 100.
const std::vector<SpreadColumn> kColumns = {{nullptr, 10, 100, 400}, {nullptr, 120, 100, 200}};

struct SpreadCase {
    const char* name;
    float room;
    std::vector<ColumnPlace> expected;
};

class Spread : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(Spread, SharesTheRoomInProportionUpToTheMaximaThenSpacesTheColumns) {
    const auto places = reports::spread_columns(kColumns, GetParam().room);
    ASSERT_EQ(places.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(places[i].x, GetParam().expected[i].x);
        EXPECT_FLOAT_EQ(places[i].width, GetParam().expected[i].width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Spread,
    ::testing::Values(SpreadCase{"NoRoomKeepsTheNarrowLayout", 0, {{10, 100}, {120, 100}}},
                      SpreadCase{"LessThanNoRoomKeepsItToo", -50, {{10, 100}, {120, 100}}},
                      // 200 of the 400 they may grow: each grows by half of what it may.
                      SpreadCase{"SomeRoomInProportion", 200, {{10, 250}, {270, 150}}},
                      SpreadCase{"ExactlyTheMaxima", 400, {{10, 400}, {420, 200}}},
                      // 100 beyond the maxima: 50 after each column.
                      SpreadCase{"MoreRoomSpacesThemOut", 500, {{10, 400}, {470, 200}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
