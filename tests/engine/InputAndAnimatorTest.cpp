/*
 * Checks how finger events become touch phases and how an animator clip ends. Finger calls made
 * between frames take effect at the next begin_frame(), which gives a finger one phase for that
 * frame, so the tests alternate the two and read touches(). The animator test puts a clip and the
 * component with its end operation on one object, then runs time past the clip's length.
 */
#include <gtest/gtest.h>

#include "platform/engine/Animator.h"
#include "platform/engine/Input.h"
#include "support/JournalComponent.h"
#include "support/TestWorld.h"

namespace {

using engine::TouchPhase;

std::vector<TouchPhase> phases(const engine::Input& input) {
    std::vector<TouchPhase> result;
    for (const auto& touch : input.touches()) result.push_back(touch.phase);
    return result;
}

TEST(Input, FingersGoThroughTheirPhasesFrameByFrame) {
    engine::Input input;
    input.finger_down(1, {10, 10});
    input.begin_frame();
    EXPECT_EQ(phases(input), (std::vector{TouchPhase::Began}));
    input.begin_frame();
    EXPECT_EQ(phases(input), (std::vector{TouchPhase::Stationary}));
    input.finger_move(1, {20, 10});
    input.begin_frame();
    EXPECT_EQ(phases(input), (std::vector{TouchPhase::Moved}));
    EXPECT_EQ(input.touches()[0].position, (engine::Vec2{20, 10}));
    input.finger_up(1, {25, 10});
    input.begin_frame();
    EXPECT_EQ(phases(input), (std::vector{TouchPhase::Ended}));
    // An ended touch is reported for one frame and then dropped.
    input.begin_frame();
    EXPECT_TRUE(input.touches().empty());
}

TEST(Input, ATapBetweenTwoFramesIsSeenAsBeganThenEnded) {
    engine::Input input;
    input.finger_down(3, {5, 5});
    input.finger_down(4, {50, 5});
    // Finger 3 is up again before the first frame. Its end is held back one frame so that Began is
    // not lost, while finger 4, still down, goes on to Stationary.
    input.finger_up(3, {5, 5});
    input.begin_frame();
    EXPECT_EQ(phases(input), (std::vector{TouchPhase::Began, TouchPhase::Began}));
    input.begin_frame();
    EXPECT_EQ(phases(input), (std::vector{TouchPhase::Ended, TouchPhase::Stationary}));
}

class Ender : public engine::Component {
public:
    int ended = 0;
    void FadeDone() { ++ended; }
    const engine::Operations& operations() const override {
        // Built on the first call and kept, so the returned reference stays valid.
        static const auto table = engine::Operations::of<Ender>("Ender", {{"FadeDone", &Ender::FadeDone}});
        return table;
    }
};

TEST(Animator, ATriggerPlaysItsClipAndItsEndCallsTheOperationOnTheSameObject) {
    testing_support::TestWorld world(1, false);
    Ender* ender = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<float> shown;
    world.add_scene("S", [&](engine::Scene& scene) {
        auto& object = scene.create("Fader");
        ender = &object.add<Ender>();
        animator = &object.add<engine::Animator>();
        // The clip lasts 0.5 s, feeds its progress to the callback and names the operation to call
        // at its end.
        animator->add_clip({"Out", 0.5f, [&](float p) { shown.push_back(p); }, "FadeDone"});
    });
    world.load("S");
    animator->set_trigger("Out");
    // 0.49 s stops just short of the clip's 0.5 s; the next 0.05 s carry it past the end.
    world.run_for(0.49);
    EXPECT_EQ(ender->ended, 0);
    world.run_for(0.05);
    EXPECT_EQ(ender->ended, 1);
    EXPECT_EQ(shown.front(), 0.0f);
    EXPECT_EQ(shown.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));

    // No clip has this name, which counts as one programming error.
    animator->set_trigger("Missing");
    world.expect_programming_errors(1);
}

}  // namespace
