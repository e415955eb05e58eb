/*
 * Checks when delayed calls and routines run, in which order, and what becomes of them when they
 * are cancelled or their owner is destroyed. The fixture loads one scene and plays its first frame
 * so that the component has started; a test then schedules work by name, steps the world and looks
 * for entries in the journal.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/JournalComponent.h"
#include "support/TestWorld.h"

using testing_support::JournalComponent;
using testing_support::TestWorld;

namespace {

struct Scheduling : ::testing::Test {
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    TestWorld world{1, false};
    JournalComponent* a = nullptr;

    void SetUp() override {
        world.add_scene("One", [this](engine::Scene& scene) {
            a = &scene.create("A").add<JournalComponent>(journal, "a");
        });
        world.load("One");
        world.step();
        journal.clear();
    }
    /// The journal without the every-frame hooks.
    std::vector<std::string> events() const {
        std::vector<std::string> kept;
        for (const auto& entry : journal)
            if (entry != "a.update" && entry != "a.fixed_update") kept.push_back(entry);
        return kept;
    }
    /// Frames (of 1/60 s) until the journal holds `entry`, at most `limit`.
    int frames_until(const std::string& entry, int limit = 1000) {
        // Steps before it looks, so the result is at least 1. The journal is not cleared, so an
        // entry that was already there also gives 1.
        for (int frame = 1; frame <= limit; ++frame) {
            world.step();
            if (std::find(journal.begin(), journal.end(), entry) != journal.end()) return frame;
        }
        return -1;
    }
};

struct DelayCase {
    double delay;
    float time_scale;
    int expected_frame;  // of 1/60 s, counted from the call
};

class DelayedCalls : public Scheduling, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedCalls, RunInGameTime) {
    world.engine().time_scale = GetParam().time_scale;
    a->invoke("Ping", GetParam().delay);
    EXPECT_EQ(frames_until("a.Ping"), GetParam().expected_frame);
}

// The frame is delay / time_scale * 60: 1 s at half speed takes 120 frames, 1.05 s takes 63. A
// delay of 0 still needs one frame.
INSTANTIATE_TEST_SUITE_P(Delays, DelayedCalls,
                         ::testing::Values(DelayCase{0, 1, 1}, DelayCase{1, 1, 60}, DelayCase{0.5, 1, 30},
                                           DelayCase{1, 0.5f, 120}, DelayCase{1.05, 1, 63},
                                           DelayCase{1, 2, 30}));

TEST_F(Scheduling, RoutinesRunTheirFirstStepAtOnceAndWaitInGameTime) {
    a->start_routine("Steps");
    EXPECT_EQ(events(), (std::vector<std::string>{"a.step1"}));
    world.engine().time_scale = 0.5f;
    EXPECT_EQ(frames_until("a.step2"), 60);  // 0.5 s of game time at half speed
    // Means no later than the frame after step2, since the journal still holds what that frame
    // wrote.
    EXPECT_EQ(frames_until("a.step3"), 1);
}

TEST_F(Scheduling, CallsDueInTheSameFrameRunInOrderOfDueTimeThenScheduling) {
    a->invoke("Pong", 0.2);
    a->invoke("Ping", 0.1);
    a->invoke("Pong", 0.1);
    world.run_for(0.5);
    // Ping and one Pong are due at 0.1 s and run as they were scheduled; the Pong asked for first
    // is due at 0.2 s and comes last.
    EXPECT_EQ(events(), (std::vector<std::string>{"a.Ping", "a.Pong", "a.Pong"}));
}

TEST_F(Scheduling, CancelledAndDestroyedOwnersRunNothing) {
    a->invoke("Ping", 0.1);
    a->invoke("Pong", 0.1);
    a->cancel_invoke("Ping");
    EXPECT_TRUE(a->is_invoking("Pong"));
    world.run_for(0.2);
    EXPECT_EQ(events(), (std::vector<std::string>{"a.Pong"}));

    journal.clear();
    a->invoke("Ping", 0.1);
    a->start_routine("Steps");
    // The routine's first step has already run. Ping falls due within the second that follows, yet
    // neither it nor a further step may appear.
    world.engine().destroy(a->object());
    world.run_for(1);
    EXPECT_EQ(events(), (std::vector<std::string>{"a.step1", "a.on_destroy"}));
}

TEST_F(Scheduling, UnknownNamesAreProgrammingErrorsThatTestsSee) {
    a->invoke("NoSuchOperation", 0.1);
    a->start_routine("NoSuchRoutine");
    EXPECT_FALSE(a->call("Nope"));
    // No frame has run yet, so the unknown invoke is counted at the call and not when its delay is
    // over.
    EXPECT_EQ(world.engine().programming_errors(), 3);
    EXPECT_TRUE(world.log().contains("has no operation \"NoSuchOperation\""));
    world.expect_programming_errors(3);
}

}  // namespace
