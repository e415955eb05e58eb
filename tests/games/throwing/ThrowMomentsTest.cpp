#include <gtest/gtest.h>

#include <string>

#include "games/throwing/TagChanger_Blue.h"
#include "games/throwing/TagChanger_Green.h"
#include "games/throwing/TagChanger_Red.h"
#include "games/throwing/ThrowingWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"

using games::throwing::throw360;

namespace {

/// When an impatient child presses the throw button.
struct PressMoments {
    const char* name;
    int every_frames;           ///< press on a fixed beat, whatever happens; 0: press when a ball waits
    double after_turn_seconds;  ///< with a beat of 0: after a strike that turns the view, wait this long
};

std::ostream& operator<<(std::ostream& out, const PressMoments& moments) {
    return out << moments.name;
}

int throwables_in_scene(engine::Engine& engine) {
    int n = 0;
    for (engine::GameObject* object : engine.active_scene().objects())
        if (object->alive() && (object->get<games::throwing::TagChanger_Blue>() ||
                                object->get<games::throwing::TagChanger_Green>() ||
                                object->get<games::throwing::TagChanger_Red>()))
            ++n;
    return n;
}

/// Plays a whole game with real touches on the throw button, checking after every frame
/// that exactly one ball is in the scene (waiting or in flight).
struct ImpatientPlay : ::testing::TestWithParam<PressMoments>, ThrowingWorld {
    static constexpr double kLongestPlay = 240;  // game seconds; a play takes about a minute

    ui::EventSystem events;  // touches reach the throw button as a finger's do
    engine::Vec2 button{};
    int frames_without_one_ball = 0;
    int presses = 0;

    void SetUp() override {
        world.engine().add_subsystem(&events);
        open(1);
        const auto placed = ui::place(game->Throw->object(), world.engine().input().screen_size());
        ASSERT_TRUE(placed);
        button = placed->pixels.center();
    }

    void TearDown() override { world.engine().remove_subsystem(&events); }

    void frame() {
        world.step();
        if (throwables_in_scene(world.engine()) != 1) ++frames_without_one_ball;
    }

    void press() {
        ++presses;
        world.engine().input().finger_down(0, button);
        frame();
        world.engine().input().finger_up(0, button);
        frame();
    }

    bool over() const { return game->positive >= throw360::kRightHitsToWin; }

    void play_on_a_beat(int every_frames) {
        while (!over() && world.engine().time() < kLongestPlay) {
            press();
            for (int i = 2; i < every_frames; ++i) frame();
        }
    }

    void play_as_soon_as_a_ball_waits(double after_turn) {
        int judged = 0;
        while (!over() && world.engine().time() < kLongestPlay) {
            if (world.engine().find_with_tag("Object") && game->Throw->interactable) {
                press();
            } else {
                frame();
            }
            const int now = game->positive + game->negative;
            if (now == judged) continue;
            judged = now;
            // The strike that turns the view: the next press comes this long into the turn.
            if (game->positive == 4 || game->positive == 8 || game->positive == 12) world.run_for(after_turn);
        }
    }
};

TEST_P(ImpatientPlay, EveryThrowStrikesATargetAndThePlayReachesItsFifteenRightHits) {
    const PressMoments& moments = GetParam();
    if (moments.every_frames > 0)
        play_on_a_beat(moments.every_frames);
    else
        play_as_soon_as_a_ball_waits(moments.after_turn_seconds);

    EXPECT_EQ(game->positive, throw360::kRightHitsToWin) << "after " << presses << " presses";
    EXPECT_NEAR(view_yaw(), 360, 1e-3) << "three turns";
    EXPECT_EQ(frames_without_one_ball, 0) << "never without a ball, never two";
    EXPECT_FALSE(world.log().contains("struck no target")) << "every throw meets a board";
    EXPECT_EQ(get_int("360True1"), throw360::kRightHitsToWin);
    EXPECT_EQ(get_string("360Finished1"), "Tamamlandi");
}

INSTANTIATE_TEST_SUITE_P(
    PressMoments, ImpatientPlay,
    ::testing::Values(PressMoments{"EveryThirdOfASecond", 18, 0}, PressMoments{"EveryHalfSecond", 30, 0},
                      PressMoments{"RightAfterEachStrike", 0, 0}, PressMoments{"ATenthIntoEachTurn", 0, 0.1},
                      PressMoments{"AFifthIntoEachTurn", 0, 0.2}, PressMoments{"MidTurn", 0, 0.5},
                      PressMoments{"LateInTheTurn", 0, 0.8}, PressMoments{"AsTheTurnEnds", 0, 1.1}),
    [](const auto& info) { return std::string(info.param.name); });

struct MissedThrow : ::testing::Test, ThrowingWorld {};

TEST_F(MissedThrow, ABallThatStrikesNothingGoesAndTheNextWaitsWithoutAJudgement) {
    open();
    // An aim point high above every board: the throw flies into the sky.
    game->target->set_position(game->target->position() + engine::Vec3{0, 40, 0});
    engine::GameObject* ball = waiting();
    game->Throw->click();
    world.run_for(throw360::kMissSeconds - 0.2);
    ASSERT_TRUE(ball->alive()) << "still flying";
    EXPECT_EQ(waiting_count(), 0);
    world.run_for(0.4);
    EXPECT_FALSE(ball->alive());
    EXPECT_EQ(waiting_count(), 1) << "a new ball waits";
    EXPECT_FALSE(game->shot);
    EXPECT_TRUE(game->thereIS);
    EXPECT_EQ(game->positive + game->negative, 0) << "a miss is neither right nor wrong";
    EXPECT_FALSE(world.prefs().has_key("360True1"));
    EXPECT_FALSE(world.prefs().has_key("360Wrong1"));
    EXPECT_TRUE(world.log().contains("struck no target"));
}

}  // namespace
