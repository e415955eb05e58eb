/*
 * Runs the end screen and confetti in a test world with simulated time. The tests show the panel,
 * move the balloon flock with a world-position tween, and read the anchored positions to see that
 * the balloons rise and stay in view.
 */
#include <gtest/gtest.h>

#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "presentation/Window_Confetti.h"
#include "scenes/kit/Celebration.h"
#include "support/TestWorld.h"

namespace {

TEST(CelebrationKit, BalloonsRiseOnTheCanvasWhenTheirWorldPositionIsTweened) {
    testing_support::TestWorld world;
    scenes::kit::EndScreen end;
    presentation::Window_Confetti* confetti = nullptr;
    // The builder fills end and confetti through references, so they are read only after the scene
    // is loaded.
    world.add_scene("Party", [&](engine::Scene& scene) {
        auto& canvas = ui::canvas(scene);
        end = scenes::kit::add_end_screen(scene, canvas);
        confetti = &scenes::kit::add_confetti(scene, canvas);
    });
    world.load("Party");
    world.step();
    EXPECT_FALSE(end.panel->active_self()) << "the end screen waits for the end";
    EXPECT_EQ(end.balloons->get<ui::RectTransform>()->anchored_position.y, scenes::kit::kBalloonsStart.y);

    end.panel->set_active(true);  // as the games do when they start the balloons
    tween::move_to(*end.balloons, {0, 2080, 0}, 9);
    world.run_for(1);
    const float after_one_second = end.balloons->get<ui::RectTransform>()->anchored_position.y;
    EXPECT_GT(after_one_second, 0.0f) << "an ease-out: fast at first";
    // Together with the first second this makes 9.1 s, just past the 9 s tween, so the flock must
    // stand exactly at its target.
    world.run_for(8.1);
    EXPECT_FLOAT_EQ(end.balloons->get<ui::RectTransform>()->anchored_position.y, 2080.0f);

    confetti->Yeah = true;
    world.run_for(0.2);
    EXPECT_FALSE(confetti->confettiList.empty());
}

}  // namespace

namespace {

/// How many balloons are on a 16:9 screen (1920x1080 layout units) at a moment of the rise.
int balloons_on_screen(const engine::GameObject& flock) {
    const engine::Vec2 at = flock.get<ui::RectTransform>()->anchored_position;
    int shown = 0;
    for (const engine::Transform* child : flock.transform().children()) {
        const auto* rect = child->object().get<ui::RectTransform>();
        const float y = at.y + rect->anchored_position.y, half = rect->size_delta.y / 2;
        // The screen reaches 540 units up and down from its centre, and a balloon counts as soon
        // as part of it shows. One 200 high at y 600 has its lower edge at 500 and counts.
        if (y + half > -540 && y - half < 540) ++shown;
    }
    return shown;
}

TEST(CelebrationKit, BalloonsCrossTheScreenForTheWholeFiveSecondsOfTheEndScreen) {
    testing_support::TestWorld world;
    scenes::kit::EndScreen end;
    world.add_scene(
        "Party", [&](engine::Scene& scene) { end = scenes::kit::add_end_screen(scene, ui::canvas(scene)); });
    world.load("Party");
    world.step();
    end.panel->set_active(true);
    tween::move_to(*end.balloons, {0, 2080, 0}, 9);  // as every game starts them
    // Takes ten samples up to 5 s, all within the 9 s rise. Steps of 0.5 are exact in binary, so
    // the last one is not lost to rounding.
    for (double second = 0.5; second <= 5; second += 0.5) {
        world.run_for(0.5);
        EXPECT_GE(balloons_on_screen(*end.balloons), 2) << "at " << second << " s";
    }
}

}  // namespace
