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
    world.add_scene("Party", [&](engine::Scene& scene) {
        auto& canvas = ui::canvas(scene);
        end = scenes::kit::add_end_screen(scene, canvas);
        confetti = &scenes::kit::add_confetti(scene, canvas);
    });
    world.load("Party");
    world.step();
    EXPECT_FALSE(end.panel->active_self()) << "the end screen waits for the end";
    EXPECT_EQ(end.balloons->get<ui::RectTransform>()->anchored_position.y, scenes::kit::kBalloonsStart.y);

    tween::move_to(*end.balloons, {0, 2080, 0}, 9);
    world.run_for(1);
    const float after_one_second = end.balloons->get<ui::RectTransform>()->anchored_position.y;
    EXPECT_GT(after_one_second, 0.0f) << "an ease-out: fast at first";
    world.run_for(8.1);
    EXPECT_FLOAT_EQ(end.balloons->get<ui::RectTransform>()->anchored_position.y, 2080.0f);

    confetti->Yeah = true;
    world.run_for(0.2);
    EXPECT_FALSE(confetti->confettiList.empty());
}

}  // namespace
