/*
 * Runs tweens on one box in a small test world and looks at its transform between frames. Each
 * test starts a tween, steps a counted number of frames and compares the state just before the
 * end, at the end and sometimes after it. Most durations are whole multiples of the frame length,
 * so a test can name the very frame on which a tween must land. End values are compared exactly,
 * because a tween has to finish on its target and not merely near it.
 */
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Scene.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// A frame length that adds up without rounding, so "at the duration" is an exact frame.
constexpr float kFrame = 0.125f;

class Tweens : public ::testing::Test {
protected:
    Tweens() {
        world.add_scene("TweenStage", [](engine::Scene& scene) { scene.create("Box", {1, 2, 3}); });
        world.load("TweenStage");
        // The scene has to be loaded first, since loading is what creates the box. The tests use
        // the pointer without checking it.
        box = world.engine().find("Box");
    }
    void frames(int count) { world.step(count, kFrame); }

    testing_support::TestWorld world{1, false};
    GameObject* box = nullptr;
};

TEST_F(Tweens, MoveToReachesTheTargetExactlyAtTheDuration) {
    const Vec3 target{-43, 1, -2};
    int completed = 0;
    tween::move_to(*box, target, 1.0f, tween::ease::out_expo, [&] { ++completed; });
    // Four frames are 0.5 s, where out_expo is 1 - 2^-5 = 0.96875, so x is 1 - 44 * 0.96875 =
    // -41.625.
    frames(4);
    const Vec3 half = box->transform().position();
    EXPECT_NEAR(half.x, 1 + (-44) * tween::ease::out_expo(0.5f), 1e-4);
    // At 0.875 s the curve is still about 0.002 short of 1, which over 44 units leaves a visible
    // gap to the target.
    frames(3);
    EXPECT_NE(box->transform().position(), target);
    EXPECT_EQ(completed, 0);
    frames(1);
    EXPECT_EQ(box->transform().position(), target);
    EXPECT_EQ(completed, 1);
    // Frames past the end show that the completion callback does not run again.
    frames(4);
    EXPECT_EQ(completed, 1);
}

TEST_F(Tweens, MoveToRunsInGameTime) {
    world.engine().time_scale = 0.5f;
    const Vec3 target{0, 2080, 0};
    tween::move_to(*box, target, 1.0f);
    frames(8);  // one second of real time, half a second of game time
    // No curve was passed, so this also fixes out_expo as the default: 2 + 2078 * 0.96875 is about
    // 2015.06.
    EXPECT_NEAR(box->transform().position().y, 2 + 2078 * tween::ease::out_expo(0.5f), 1e-2);
    // Fifteen frames make 0.9375 s of game time; the sixteenth reaches the full second.
    frames(7);
    EXPECT_NE(box->transform().position(), target);
    frames(1);
    EXPECT_EQ(box->transform().position(), target);
}

TEST_F(Tweens, MoveLocalToFollowsTheParent) {
    GameObject& child = world.engine().active_scene().create("Child", {0, 0, 0}, &box->transform());
    tween::move_local_to(child, {0, 1, 0}, 0.5f);
    frames(4);
    EXPECT_EQ(child.transform().local_position, (Vec3{0, 1, 0}));
    // The parent stands at (1, 2, 3), so a local (0, 1, 0) is (1, 3, 3) in the world.
    EXPECT_EQ(child.transform().position(), (Vec3{1, 3, 3}));
}

TEST_F(Tweens, AnOvershootingCurvePassesTheTargetAndLandsOnIt) {
    tween::scale_to(*box, {2, 2, 2}, 1.0f, tween::ease::out_back);
    float largest = 0;
    // The peak has to be gathered frame by frame, because the last frame is back on the target and
    // shows no overshoot.
    for (int i = 0; i < 8; ++i) {
        frames(1);
        largest = std::max(largest, box->transform().local_scale.x);
    }
    EXPECT_GT(largest, 2.0f);
    EXPECT_EQ(box->transform().local_scale, (Vec3{2, 2, 2}));
}

TEST_F(Tweens, RotateByAddsTheAnglesAtTheEnd) {
    box->transform().local_euler = {0, 30, 0};
    tween::rotate_by(*box, {0, 720, 0}, 1.0f);
    frames(8);
    // The angles are summed and not wrapped: 30 + 720 stays 750, although it is the same
    // orientation as 30.
    EXPECT_EQ(box->transform().local_euler, (Vec3{0, 750, 0}));
}

TEST_F(Tweens, RotateBySpeedTakesTheAngleOverTheSpeed) {
    bool done = false;
    // The speed is positive and the sign comes from the angle: 90 degrees at 45 a second take 2 s,
    // or 16 frames.
    tween::rotate_by_speed(*box, {0, -90, 0}, 45.0f, [&] { done = true; });
    frames(8);  // 1 s of 2 s: linear, so half way
    EXPECT_FLOAT_EQ(box->transform().local_euler.y, -45.0f);
    frames(7);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(box->transform().local_euler, (Vec3{0, -90, 0}));
}

TEST_F(Tweens, PunchScaleSwellsAndSettlesExactlyBack) {
    struct Case {
        float elasticity;
        bool dips_below;
    };
    // Full elasticity swings below the starting scale as well; zero elasticity only swells above
    // it.
    for (Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        const Vec3 start{1.5f, 1.5f, 1};
        box->transform().local_scale = start;
        tween::punch_scale(*box, {0.2f, 0.2f, 0}, 0.5f, 10, c.elasticity);
        float largest = start.x, smallest = start.x;
        for (int i = 0; i < 30; ++i) {
            // 0.5 / 30 is not exact in binary, so thirty steps may add up to slightly less than
            // the duration.
            world.step(1, 0.5f / 30);
            largest = std::max(largest, box->transform().local_scale.x);
            smallest = std::min(smallest, box->transform().local_scale.x);
            EXPECT_EQ(box->transform().local_scale.z, 1.0f);
        }
        // One more short step surely passes the end. The next case reuses the box, so this punch
        // must be over before its scale is set again.
        world.step(1, 0.01f);
        EXPECT_EQ(box->transform().local_scale, start) << "elasticity " << c.elasticity;
        // The peak has to lie between 1.65 and 1.7: close to the full punch of 0.2, but not beyond
        // it.
        EXPECT_GT(largest, start.x + 0.15f);
        EXPECT_LE(largest, start.x + 0.2f + 1e-5f);
        EXPECT_EQ(smallest < start.x - 0.01f, c.dips_below) << "elasticity " << c.elasticity;
    }
}

TEST_F(Tweens, ShakeMovesWithinItsStrengthAndReturnsExactly) {
    const Vec3 start = box->transform().local_position;
    bool done = false;
    tween::shake_position(*box, 1.0f, {0.5f, 0.5f, 0}, 10, 90, [&] { done = true; });
    float farthest = 0;
    for (int i = 0; i < 60; ++i) {
        world.step(1, 1.0f / 60);
        const Vec3 offset = box->transform().local_position - start;
        farthest = std::max(farthest, offset.length());
        EXPECT_LE(std::abs(offset.x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(offset.y), 0.5f + 1e-5f);
        EXPECT_EQ(offset.z, 0.0f);
    }
    // Sixty rounded steps may fall just short of 1 s, so this one carries the shake over its end.
    world.step(1, 0.05f);
    EXPECT_TRUE(done);
    // Without a lower bound, a shake that never moved the box would pass too.
    EXPECT_GT(farthest, 0.2f);
    EXPECT_EQ(box->transform().local_position, start);
}

TEST_F(Tweens, ValueCallsWithTheEasedValueAndEndsOnTheTarget) {
    std::vector<float> seen;
    tween::value(*box, 10, 20, 0.5f, tween::ease::linear, [&](float v) { seen.push_back(v); });
    frames(5);
    // Four frames fill the 0.5 s. The start value 10 is not reported, and the fifth frame adds no
    // call.
    EXPECT_EQ(seen, (std::vector<float>{12.5f, 15, 17.5f, 20}));
}

TEST_F(Tweens, ATweenDiesWithItsObject) {
    int calls = 0, completions = 0;
    const auto id = tween::value(
        *box, 0, 1, 1.0f, tween::ease::linear, [&](float) { ++calls; }, [&] { ++completions; });
    frames(2);
    EXPECT_EQ(calls, 2);
    world.engine().destroy(*box);
    frames(1);  // the object leaves at the end of this frame; its tween ran for the last time in it
    const int at_leaving = calls;
    // Long enough to pass the 1 s duration, so a tween that outlived its object would have
    // completed by now.
    frames(10);
    EXPECT_EQ(calls, at_leaving);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tween::running(id));
}

TEST_F(Tweens, CancelStopsWhereItIsWithoutCompleting) {
    bool done = false;
    const auto id = tween::move_to(*box, {9, 9, 9}, 1.0f, tween::ease::linear, [&] { done = true; });
    frames(4);
    EXPECT_TRUE(tween::running(id));
    tween::cancel(id);
    const Vec3 stopped = box->transform().position();
    frames(8);
    EXPECT_FALSE(tween::running(id));
    EXPECT_FALSE(done);
    EXPECT_EQ(box->transform().position(), stopped);
    // Half way from 1 to 9 is 5: cancelling neither jumps to the target nor goes back to the
    // start.
    EXPECT_FLOAT_EQ(stopped.x, 5.0f);
}

}  // namespace
