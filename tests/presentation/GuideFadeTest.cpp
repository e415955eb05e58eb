/*
 * Plays the opening of four game scenes with a session and the guide preference set, and follows
 * the alpha of the guide's frame step by step. It keeps the picture's alpha from the first visible
 * step and the lower of the picture's and frame image's alpha from the latest one, so the checks
 * after the loop compare the clip's start with its last moment on screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "support/TestWorld.h"

namespace {

struct GuideScene : ::testing::TestWithParam<const char*> {};

// The game hides the guide's frame on a timer; the clip must fade out before that moment
// rather than vanish in the middle of a movement.
TEST_P(GuideScene, TheGuidesFrameFadesOutBeforeItsGameHidesIt) {
    testing_support::TestWorld world;
    engine::PhysicsWorld physics{world.engine()};
    world.prefs().set_int("Session", 1);
    world.prefs().set_int("Guide", 1);
    world.load(GetParam());
    engine::GameObject* frame = world.engine().find("videoFrame");
    ASSERT_NE(frame, nullptr);
    auto* picture = frame->get_in_children<ui::RawImage>();
    ASSERT_NE(picture, nullptr);
    bool seen = false;
    float first_alpha = 0, last_alpha = 1;
    // Gives up after 480 steps. A frame that is still inactive because the guide has not begun
    // doesn't end the loop; only one seen active and then inactive does.
    for (int i = 0; i < 60 * 8 && (!seen || frame->active_self()); ++i) {
        world.step();
        if (!frame->active_self()) continue;
        if (!seen) first_alpha = picture->color.a;
        seen = true;
        last_alpha = std::min(picture->color.a, frame->get<ui::Image>()->color.a);
    }
    ASSERT_TRUE(seen) << "the guide never showed";
    EXPECT_FLOAT_EQ(first_alpha, 1.0f);
    EXPECT_FALSE(frame->active_self()) << "the game hides it";
    EXPECT_LT(last_alpha, 0.15f) << "faded out by the time it is hidden";
}

INSTANTIATE_TEST_SUITE_P(Games, GuideScene, ::testing::Values("Match", "Cards 1", "360", "Emotions"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so "Cards 1" becomes "Cards1".
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name == "360" ? std::string("Throwing") : name;
                         });

}  // namespace
