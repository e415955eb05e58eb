#include <gtest/gtest.h>

#include <string>

#include "platform/render/LayerTrial.h"

namespace {

/// Frames of a trial: the cost of a frame drawn directly and of one copied from the texture.
struct Costs {
    const char* name;
    bool guess;
    double direct_ms, layered_ms;
    bool expected;  ///< the way kept once both were measured
};

class LayerTrialCase : public testing::TestWithParam<Costs> {};

// Whatever the cost model guessed, the trial measures both ways and keeps the cheaper.
TEST_P(LayerTrialCase, KeepsTheCheaperWayOnceBothAreMeasured) {
    const Costs& c = GetParam();
    render::LayerTrial trial;
    bool first = true;
    int asked_guess = 0, asked_other = 0;
    for (int frame = 0; frame < 2 * render::LayerTrial::kFramesEachWay; ++frame) {
        const bool layered = trial.use_layer(c.guess, !first, true);
        first = false;
        (layered == c.guess ? asked_guess : asked_other)++;
        EXPECT_EQ(layered, frame < render::LayerTrial::kFramesEachWay ? c.guess : !c.guess)
            << "the guess first, then the other way";
        trial.measured(layered ? c.layered_ms : c.direct_ms, layered, false);
    }
    EXPECT_EQ(asked_guess, render::LayerTrial::kFramesEachWay);
    EXPECT_EQ(asked_other, render::LayerTrial::kFramesEachWay);
    for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(trial.use_layer(c.guess, true, true), c.expected);
    EXPECT_TRUE(trial.decided());
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerTrialCase,
                         testing::Values(Costs{"GuessedLayerRight", true, 9, 5, true},
                                         Costs{"GuessedLayerWrong", true, 5, 9, false},
                                         Costs{"GuessedDirectRight", false, 5, 9, false},
                                         Costs{"GuessedDirectWrong", false, 9, 5, true}),
                         [](const testing::TestParamInfo<Costs>& info) { return std::string(info.param.name); });

TEST(LayerTrial, StartsAgainWhenTheUnchangedCommandsChangeAndSkipsRedrawFrames) {
    render::LayerTrial trial;
    EXPECT_TRUE(trial.use_layer(true, false, true));
    trial.measured(100, true, true);  // it redrew the texture: not counted
    for (int frame = 0; frame < render::LayerTrial::kFramesEachWay; ++frame) {
        EXPECT_TRUE(trial.use_layer(true, true, true)) << "frame " << frame;
        trial.measured(4, true, false);
    }
    for (int frame = 0; frame < render::LayerTrial::kFramesEachWay; ++frame) {
        EXPECT_FALSE(trial.use_layer(true, true, true)) << "frame " << frame;
        trial.measured(6, false, false);
    }
    EXPECT_TRUE(trial.use_layer(true, true, true));
    EXPECT_TRUE(trial.decided());
    // A new set of unchanged commands: the guess again, and no decision yet.
    EXPECT_FALSE(trial.use_layer(false, false, true));
    EXPECT_FALSE(trial.decided());
    // Nothing unchanged: nothing to copy.
    EXPECT_FALSE(trial.use_layer(true, false, false));
}

}  // namespace
