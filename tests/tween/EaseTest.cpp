/*
 * Checks the easing curves against formulas written a second time in double precision. A table
 * pairs each curve with its reference, and one parameterised test asks for exact values at 0 and 1
 * and closeness at five points between. Two plain tests add which curves go past 1 on the way and
 * that a custom function is used as given.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

namespace {

using Curve = float (*)(float);

// Reference forms written out independently of the implementation.
double expo(double t) {
    // The formula alone would end at 1 - 2^-10, about 0.999, hence the separate case for 1.
    return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t);
}
double sine(double t) {
    return (1 - std::cos(std::numbers::pi * t)) / 2;
}
double back(double t) {
    const double s = 1.70158, u = t - 1;
    return 1 + (s + 1) * u * u * u + s * u * u;
}
double elastic(double t) {
    // At 1 the formula alone gives about 1.0005, since the sine is not zero there.
    if (t == 0 || t == 1) return t;
    return std::pow(2.0, -10 * t) * std::sin((t - 0.075) * 2 * std::numbers::pi / 0.3) + 1;
}
double spring(double t) {
    return (std::sin(t * std::numbers::pi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) *
           (1 + 1.2 * (1 - t));
}

struct CurveCase {
    std::string name;
    Curve curve;
    double (*reference)(double);
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const CurveCase& c, std::ostream* out) {
    *out << c.name;
}

class CurveFormula : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveFormula, MatchesItsFormulaAndEndsExactly) {
    const CurveCase& c = GetParam();
    EXPECT_EQ(c.curve(0.0f), 0.0f) << c.name;
    EXPECT_EQ(c.curve(1.0f), 1.0f) << c.name;
    // The reference gets the same float t, widened to double, so the tolerance covers only the
    // difference in evaluation.
    for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f})
        EXPECT_NEAR(c.curve(t), c.reference(t), 2e-5) << c.name << " t=" << t;
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveFormula,
                         ::testing::Values(CurveCase{"linear", tween::ease::linear,
                                                     [](double t) { return t; }},
                                           CurveCase{"out_expo", tween::ease::out_expo, expo},
                                           CurveCase{"in_out_sine", tween::ease::in_out_sine, sine},
                                           CurveCase{"out_back", tween::ease::out_back, back},
                                           CurveCase{"out_elastic", tween::ease::out_elastic, elastic},
                                           CurveCase{"spring", tween::ease::spring, spring}),
                         [](const auto& info) { return info.param.name; });

TEST(Curves, OvershootingCurvesPassTheTarget) {
    // The formulas give about 1.064, 1.051 and 1.354 at these three points.
    EXPECT_GT(tween::ease::out_back(0.75f), 1.05f);
    EXPECT_GT(tween::ease::spring(0.5f), 1.0f);
    EXPECT_GT(tween::ease::out_elastic(0.15f), 1.0f);
}

TEST(Curves, CustomUsesTheGivenCurve) {
    const engine::Ease square = tween::ease::custom([](float t) { return t * t; });
    EXPECT_FLOAT_EQ(square(0.3f), 0.09f);
    EXPECT_EQ(square(1.0f), 1.0f);
}

}  // namespace
