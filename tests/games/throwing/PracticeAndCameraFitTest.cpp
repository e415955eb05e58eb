/*
 * Tests the practice throwing scene "180" and, separately, how CamMod360 fits a view to the
 * screen. The Practice tests load the scene, then work through button clicks and the passing of
 * game time, because the arrows swing with time and a throw goes where they point. CameraFit
 * builds its own scene with a camera and two panels for each screen size, and reads the field of
 * view and the panel scales as soon as it is loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "games/throwing/CamMod360.h"
#include "games/throwing/arrow180.h"
#include "games/throwing/objectDestroyer180.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using games::throwing::arrow180;
using testing_support::TestWorld;

namespace {

struct Practice : ::testing::Test {
    TestWorld world;
    engine::PhysicsWorld physics{world.engine()};
    arrow180* thrower = nullptr;

    // Loads without stepping a frame, so each test decides how long the first frame is.
    void open() {
        world.load("180");
        thrower = &world.get<arrow180>("Thrower");
    }
    engine::GameObject* waiting() { return world.engine().find_with_tag("Object"); }
    std::string score() { return world.get<ui::Text>("countText").text; }
};

TEST_F(Practice, TheArrowsStandAtSeventyDegreesAtTimeZeroAndUprightAQuarterTurnLater) {
    open();
    world.step(1, 0);  // a frame of no length: game time is still 0
    EXPECT_FLOAT_EQ(thrower->arrowup->transform().local_euler.z, 70);
    EXPECT_FLOAT_EQ(thrower->arrowdown->transform().local_euler.y, -70);
    // The checked angles fit 70 × cos(t): 70 at 0, 0 at pi/2 and 70 again at 2 pi, which the third
    // step reaches by adding 1.5 pi.
    world.step(1, std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(thrower->arrowup->transform().local_euler.z, 0, 1e-4);
    EXPECT_NEAR(thrower->arrowdown->transform().local_euler.y, 0, 1e-4);
    world.step(1, std::numbers::pi_v<float> * 1.5f);  // at 2 pi
    EXPECT_NEAR(thrower->arrowup->transform().local_euler.z, 70, 1e-3);
}

TEST_F(Practice, AThrowPushesForAboutEighteenFramesThenTheBallIsHeldStill) {
    open();
    world.step();
    EXPECT_EQ(score(), "Puan:0");
    engine::GameObject* ball = waiting();
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(thrower->stands);
    EXPECT_FLOAT_EQ(thrower->throwForce, 300);
    world.get<ui::Button>("ButtonOnClick").click();
    EXPECT_FALSE(thrower->Throw->interactable);
    int pushed_frames = 0;
    // The limit of 60 frames ends the loop if the throw never finishes; the bounds below allow one
    // frame either side of 18.
    while (!thrower->stands && pushed_frames < 60) {
        world.step();
        ++pushed_frames;
    }
    EXPECT_GE(pushed_frames, 17);
    EXPECT_LE(pushed_frames, 19);
    EXPECT_TRUE(thrower->Throw->interactable);
    world.step(2);
    // The ball may have reached the scoring zone and gone by now, so its body is read only while
    // it is alive.
    if (ball->alive()) {
        EXPECT_LT(ball->get<engine::Rigidbody>()->velocity().length(), 0.5f) << "held still";
    }
}

TEST_F(Practice, AThrowWhenTheArrowsPointStraightScoresAndBringsTheNextBall) {
    open();
    world.step();
    engine::GameObject* first = waiting();
    // The arrows point straight at pi/2 s; the push lasts 0.3 s around that moment.
    world.run_for(std::numbers::pi / 2 - 0.15 - world.engine().time());
    world.get<ui::Button>("ButtonOnClick").click();
    world.run_for(1.0);
    EXPECT_FALSE(first->alive()) << "the ball reached the scoring zone";
    EXPECT_EQ(score(), "Puan:10");
    ASSERT_NE(waiting(), nullptr);
    // Only x and z enter the distance, so a difference in height from the spawn point does not
    // count.
    const engine::Vec3 off = waiting()->transform().position() - thrower->spawnLocation->position();
    // It appears while the push still runs, so it moves a little before it is held.
    EXPECT_LT(std::hypot(off.x, off.z), 0.5f) << "it waits at the spawn point";
}

TEST_F(Practice, TheRestartButtonLoadsTheSceneAgainWithTheScoreAtZero) {
    open();
    world.step();
    auto& zone = world.get<games::throwing::objectDestroyer180>("ScoringZone");
    // A score of 40 is put in by hand and shown, so that 0 after the restart can only come from
    // the reload and not from an untouched start.
    zone.count = 40;
    zone.SetCountText();
    world.get<ui::Button>("RestartButtonClick").click();
    world.step(2);
    EXPECT_EQ(world.scene(), "180");
    // score() looks the text up by name at each call and so reads the newly loaded scene, whereas
    // zone and thrower were taken from the earlier one.
    EXPECT_EQ(score(), "Puan:0");
}

struct FitCase {
    engine::Vec2 screen;
    bool narrow;
};

class CameraFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CameraFit, NarrowScreensWidenTheViewAndShrinkThePanels) {
    TestWorld world;
    // The size is set before the load, because the results are read right after it with no frame
    // stepped in between.
    world.engine().input().set_screen_size(GetParam().screen);
    world.add_scene("Fit", [](engine::Scene& scene) {
        engine::GameObject& canvas = ui::canvas(scene);
        engine::GameObject& a =
            ui::panel(scene, canvas, "PanelA", ui::anchor_center({}, {200, 200})).object();
        engine::GameObject& b =
            ui::panel(scene, canvas, "PanelB", ui::anchor_center({}, {200, 200})).object();
        engine::GameObject& camera = scene.create("Main Camera");
        camera.tag = "MainCamera";
        camera.add<render::Camera>().field_of_view = 60;
        camera.add<games::throwing::CamMod360>().panels = {&a, &b};
    });
    world.load("Fit");
    const float fov = world.get<render::Camera>("Main Camera").field_of_view;
    // The scene gave the camera 60, so on the wider screens this checks that the field of view was
    // left as built.
    EXPECT_FLOAT_EQ(fov, GetParam().narrow ? 72 : 60);
    const float expected = GetParam().narrow ? 0.44f : 1;
    for (const char* name : {"PanelA", "PanelB"}) {
        const engine::Vec3 scale = world.engine().find(name)->transform().local_scale;
        EXPECT_FLOAT_EQ(scale.x, expected) << name;
        EXPECT_FLOAT_EQ(scale.y, expected) << name;
        EXPECT_FLOAT_EQ(scale.z, expected) << name;
    }
}

// Width over height is about 1.33, 1.78 and 1.65; only the first of these is expected to count as
// narrow.
INSTANTIATE_TEST_SUITE_P(Screens, CameraFit,
                         ::testing::Values(FitCase{{1024, 768}, true}, FitCase{{1920, 1080}, false},
                                           FitCase{{1650, 1000}, false}),
                         [](const auto& info) {
                             // The cast to int drops the decimal point, which GoogleTest does not
                             // accept in a test name; the first case becomes "1024x768".
                             return std::to_string(int(info.param.screen.x)) + "x" +
                                    std::to_string(int(info.param.screen.y));
                         });

}  // namespace
