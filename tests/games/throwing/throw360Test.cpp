/*
 * Checks the throwing game in scene "360" from three sides: the cycle of waiting ball, flight and
 * strike, the effect of the right hits on view and ending, and the figures stored for the session.
 * Throws go through the real button and let the ball fly, whereas the scoring tests report hits
 * straight to the game and need no ball to land. Opening the scene supplies the game pointer,
 * which is good for that scene only. The last two groups cover play outside a record and a second
 * play within the same one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/throwing/ThrowingWorld.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/video/Video.h"
#include "presentation/VideoManager.h"
#include "records/Manager360.h"
#include "support/Gestures.h"

using games::throwing::throw360;
using testing_support::TestWorld;

namespace {

// Each test gets a fresh world and must open it before it touches the game pointer.
struct ThrowingGame : ::testing::Test, ThrowingWorld {};

float distance(engine::Vec3 a, engine::Vec3 b) {
    return (a - b).length();
}

TEST_F(ThrowingGame, TheFirstFrameShowsTheScoreOneThrowableAtTheSpawnAndCallsTheBoyGuide) {
    open(2);
    EXPECT_EQ(game->countText->text, "Puan: 0");
    EXPECT_EQ(waiting_count(), 1);
    EXPECT_LT(distance(waiting()->transform().position(), game->spawnLocation->position()), 1e-4f);
    EXPECT_TRUE(game->thereIS);
    EXPECT_FALSE(game->shot);
    EXPECT_FLOAT_EQ(game->turnSpeed, 0.1f);
    // Only the call for the chosen guide may be pending, as guide 2 is the boy.
    EXPECT_TRUE(game->is_invoking("CallBoy"));
    EXPECT_FALSE(game->is_invoking("CallGirl"));
    world.step(2);
    EXPECT_TRUE(game->videoManager->videoPlayerBoy->is_prepared()) << "PlayVideoBoy started 0.01 s in";
    EXPECT_FALSE(game->videoManager->videoPlayer->is_prepared());
    world.run_for(0.6);
    EXPECT_TRUE(game->videoFrame->active_self());
    // Together with the 0.6 s before it, this stops about 0.1 s before the four seconds are over;
    // the next 0.2 s goes just beyond them.
    world.run_for(throw360::kGuideShown - 0.7);
    EXPECT_TRUE(game->videoFrame->active_self());
    world.run_for(0.2);
    EXPECT_FALSE(game->videoFrame->active_self()) << "hidden 4 s after CallBoy";
}

TEST_F(ThrowingGame, WithoutAGuideNoVideoIsScheduledAndTheGameStartsAsUsual) {
    open(0);
    EXPECT_FALSE(game->is_invoking("CallGirl"));
    EXPECT_FALSE(game->is_invoking("CallBoy"));
    EXPECT_EQ(waiting_count(), 1);
}

TEST_F(ThrowingGame, AThrowRunsTheFlagCycleAndTheButtonPausesForAThirdOfASecond) {
    open();
    // The ball is remembered now because it can no longer be found as the waiting one once it is
    // thrown.
    engine::GameObject* ball = waiting();
    const engine::Vec3 aim = game->target->position();
    game->Throw->click();
    EXPECT_TRUE(game->shot);
    EXPECT_FALSE(game->thereIS);
    EXPECT_FALSE(game->Throw->interactable);
    world.step();
    // The tag "Object" marks a ball that waits to be thrown. Losing it in flight is what makes the
    // search for a waiting ball come back empty.
    EXPECT_NE(ball->tag, "Object") << "the thrown ball takes its colour tag";
    EXPECT_EQ(waiting(), nullptr);
    EXPECT_GT(distance(ball->transform().position(), game->spawnLocation->position()), 0.05f) << "it flies";
    // Moving away from the spawn point is not enough: the ball must also have come closer to the
    // aim point.
    EXPECT_LT(distance(ball->transform().position(), aim), distance(game->spawnLocation->position(), aim));
    // The button is checked at about 0.25 s and 0.35 s, on either side of the third of a second.
    world.run_for(0.25);
    EXPECT_FALSE(game->Throw->interactable);
    world.run_for(0.1);
    EXPECT_TRUE(game->Throw->interactable);
    ASSERT_TRUE(ball->alive()) << "still in flight";

    // A strike on a target within the throw's first second ends the cycle.
    world.run_for(1.2);
    EXPECT_FALSE(ball->alive());
    EXPECT_FALSE(game->shot);
    EXPECT_TRUE(game->thereIS);
    ASSERT_EQ(waiting_count(), 1);
    EXPECT_NE(waiting(), ball);
    // Whether the hit is right or wrong does not matter here, so the sum is checked; a ball judged
    // twice would make it 2.
    EXPECT_EQ(game->positive + game->negative, 1) << "judged exactly once";
}

TEST_F(ThrowingGame, ASecondClickWhileTheBallFliesDoesNothing) {
    open();
    engine::GameObject* ball = waiting();
    game->Throw->click();
    // Long enough for the button to be enabled again while the ball still flies, so the second
    // click really reaches the game and has to be refused there.
    world.run_for(0.35);
    ASSERT_TRUE(game->Throw->interactable);
    ASSERT_TRUE(ball->alive());
    const engine::Vec3 before = ball->transform().position();
    game->Throw->click();
    EXPECT_TRUE(game->Throw->interactable) << "nothing was thrown";
    EXPECT_FALSE(game->is_invoking("trueback"));
    EXPECT_FALSE(game->thereIS);
    world.step();
    EXPECT_GT(distance(ball->transform().position(), before), 0.0f) << "the first throw goes on";
    world.run_for(1.5);
    // One judgement and one waiting ball show that the refused click neither started a second
    // throw nor left an extra ball behind.
    EXPECT_EQ(game->positive + game->negative, 1);
    EXPECT_EQ(waiting_count(), 1);
}

TEST_F(ThrowingGame, TheViewTurnsAThirdAtTheFourthEighthAndTwelfthRightHitAndNotAtTheFifteenth) {
    open();
    for (int hit = 1; hit <= 3; ++hit) game->PositiveCount();
    // A turn of 120 degrees at 100 degrees a second takes 1.2 s, so 1.3 s would be enough for a
    // turn that came too early to be complete.
    world.run_for(1.3);
    EXPECT_FLOAT_EQ(view_yaw(), 0);
    game->PositiveCount();
    world.run_for(1.0);
    // After one second of the turn the view should stand near 100 degrees. The range around it
    // allows for a few frames and still excludes a jump straight to 120.
    EXPECT_GT(view_yaw(), 90);
    EXPECT_LT(view_yaw(), 110) << "100 degrees a second, linear";
    world.run_for(0.25);
    EXPECT_NEAR(view_yaw(), 120, 1e-3);
    for (int hit = 5; hit <= 12; ++hit) {
        game->PositiveCount();
        // Waiting out each hit lets the turns at the eighth and twelfth finish before the next hit
        // arrives.
        world.run_for(1.3);
    }
    // Three turns of 120 degrees add up to 360, and the angle is reported as this total rather
    // than wrapped to 0.
    EXPECT_NEAR(view_yaw(), 360, 1e-3) << "back where it began";
    EXPECT_TRUE(world.log().contains("12"));
    game->PositiveCount();
    game->PositiveCount();
    game->PositiveCount();
    // Hits thirteen to fifteen complete the game, and this wait would show a fourth turn.
    world.run_for(1.3);
    EXPECT_NEAR(view_yaw(), 360, 1e-3);
}

TEST_F(ThrowingGame, TheFifteenthRightHitCompletesRecordsAndLoadsTheRouterFiveSecondsLater) {
    open();
    auto& input = world.engine().input();
    input.finger_down(0, {30, 400});
    world.step();
    input.finger_up(0, {30, 400});
    world.run_for(20);
    // One hit short of the end, where neither the end screen nor the finished flag may exist yet.
    for (int hit = 1; hit <= 14; ++hit) game->PositiveCount();
    EXPECT_FALSE(game->BitisEkrani->active_self());
    EXPECT_FALSE(world.prefs().has_key("360Bitti"));
    game->PositiveCount();
    EXPECT_EQ(get_int("360True1"), 15);
    EXPECT_EQ(get_string("360Finished1"), "Tamamlandi");
    // The touch at the start takes only a frame or so, and the part of a second it adds to the 20
    // s is cut off.
    EXPECT_EQ(get_int("PlayTime360"), 20);
    EXPECT_EQ(get_int("360Time1"), 20);
    EXPECT_EQ(get_int("TouchCount360"), 1);
    EXPECT_EQ(get_int("TouchNumber3601"), 1);
    EXPECT_EQ(get_string("360Bitti"), "done");
    EXPECT_FALSE(world.prefs().has_key("360NotFinished1"));
    EXPECT_EQ(game->endClaps->play_count(), 1);
    EXPECT_TRUE(game->BitisEkrani->active_self());
    EXPECT_TRUE(world.log().contains("15"));

    world.run_for(1);
    EXPECT_GT(game->Balloons->get<ui::RectTransform>()->anchored_position.y, 0.0f)
        << "the balloons rise from below the screen";
    game->PositiveCount();
    EXPECT_EQ(get_int("360True1"), 16) << "a later hit still counts";
    EXPECT_EQ(game->endClaps->play_count(), 1) << "but completes nothing again";
    world.run_for(3.9);
    // At 1 + 3.9 = 4.9 s after the fifteenth hit the scene must still be there; the router has
    // until 5.1 s. The sixteenth hit came at 1 s and must not move that moment.
    EXPECT_EQ(world.scene(), "360");
    EXPECT_TRUE(world.run_until_scene("Router360", 0.2));
}

TEST_F(ThrowingGame, TheRouterButtonRecordsTheLeaveBeforeLoadingTheRouter) {
    open(1);
    world.run_for(6.5);
    game->NegativeCount();
    testing_support::hold(world, "Router360Button");  // confirmed at 7.5 s
    EXPECT_EQ(get_string("360NotFinished1"), "TerkEtti");
    // Confirmed at 7.5 s and cut down to 7, not rounded up to 8.
    EXPECT_EQ(get_int("360Time1"), 7);
    EXPECT_EQ(get_int("PlayTime360"), 7);
    EXPECT_EQ(get_int("TouchNumber3601"), 1) << "the press on the menu button";
    EXPECT_EQ(get_string("360Bitti"), "done");
    EXPECT_EQ(get_int("360Wrong1"), 1);
    EXPECT_FALSE(world.prefs().has_key("360Finished1"));
    // The load waits for the next frame, so the records above were written while the old scene was
    // still running.
    EXPECT_EQ(world.scene(), "360");
    world.step();
    EXPECT_EQ(world.scene(), "Router360");
}

TEST_F(ThrowingGame, TouchesCountWhenTheFirstFingerLandsAndByTheFingersDownThen) {
    open();
    auto& input = world.engine().input();
    input.finger_down(0, {100, 700});
    input.finger_down(1, {300, 700});
    world.step();
    EXPECT_EQ(game->touchCounter, 2);
    world.step(5);
    EXPECT_EQ(game->touchCounter, 2) << "held fingers count once";
    input.finger_up(0, {100, 700});
    input.finger_up(1, {300, 700});
    world.step();
    input.finger_down(0, {100, 700});
    world.step();
    input.finger_down(1, {300, 700});
    world.step();
    // Two fingers landed together and count 2; later one lands alone and adds 1. The finger that
    // joins it changes nothing, which leaves 3.
    EXPECT_EQ(game->touchCounter, 3) << "a second finger while the first is held adds nothing";
}

TEST_F(ThrowingGame, TheProgressFollowsTheRightHitsAndTheArrowTurnsThreeDegreesAFrame) {
    open();
    const float arrow = game->turningArrow->transform().local_euler.z;
    game->PositiveCount();
    game->PositiveCount();
    world.step(10);
    EXPECT_FLOAT_EQ(game->countSlider->value(), 2);
    EXPECT_EQ(game->sliderText->text, "2");
    // Ten frames at three degrees each take 30 degrees off the z angle.
    EXPECT_NEAR(game->turningArrow->transform().local_euler.z, arrow - 30, 1e-3);
}

TEST_F(ThrowingGame, TheHelpPanelOpensAndClosesAndItsPracticeButtonLeavesForTheSecondScene) {
    open();
    EXPECT_FALSE(game->homePanel->active_self());
    world.get<ui::Button>("HomePanelOpen").click();
    EXPECT_TRUE(game->homePanel->active_self());
    world.get<ui::Button>("HomePanelClose").click();
    EXPECT_FALSE(game->homePanel->active_self());
    world.get<ui::Button>("HomePanelOpen").click();
    testing_support::hold(world, "OpenPractice");
    // Going to the practice scene counts as leaving the game, so the left mark is stored before
    // scene "180" loads.
    EXPECT_EQ(get_string("360NotFinished1"), "TerkEtti");
    world.step();
    EXPECT_EQ(world.scene(), "180");
}

}  // namespace

namespace {

// The touch key is the game's name followed by the session number, so session 1 writes
// "TouchNumber3601". Session 0 would give "TouchNumber3600", a key that already has another
// meaning, so no such key may be written.
TEST(ThrowingOutsideARecord, KeepsRecord3600sCardsTouchKeyFree) {
    ThrowingWorld w;
    // The scene is loaded by hand here because the test needs session 0.
    w.world.prefs().set_int("Session", 0);
    w.world.load("360");
    w.world.step();
    auto& input = w.world.engine().input();
    input.finger_down(0, {30, 400});
    w.world.step();
    input.finger_up(0, {30, 400});
    w.world.step();
    testing_support::hold(w.world, "Router360Button");
    EXPECT_EQ(w.get_string("360NotFinished0"), "TerkEtti");
    // The total that carries no session number is still kept, even though the count for the record
    // is dropped.
    EXPECT_EQ(w.get_int("TouchCount360"), 2) << "the tap and the press on the menu button";
    EXPECT_FALSE(w.world.prefs().has_key("TouchNumber3600")) << "that is record 3600's Cards touch key";
    EXPECT_TRUE(w.world.log().contains("outside any record keeps no touch count"));
}

}  // namespace

namespace {

struct ThrowingReplay : ::testing::Test, ThrowingWorld {};

TEST_F(ThrowingReplay, ASecondPlayInTheSameRecordReplacesEveryFigureOfTheFirst) {
    open();
    for (int i = 0; i < 3; ++i) game->NegativeCount();
    world.run_for(5.5);
    testing_support::hold(world, "Router360Button");
    world.step();
    ASSERT_EQ(get_int("360Wrong1"), 3);
    // The press begins at 5.5 s and is confirmed at about 6.5 s, which is stored as 6.
    ASSERT_EQ(get_int("360Time1"), 6);

    // The same record plays again (the entry screen's shortcut opens no record).
    world.load("360");
    // The new load built a new game object, and the pointer from the first play belongs to a scene
    // that is gone.
    game = &world.get<games::throwing::throw360>("Thrower");
    world.step();
    auto& input = world.engine().input();
    input.finger_down(0, {30, 400});
    world.step();
    input.finger_up(0, {30, 400});
    game->PositiveCount();
    EXPECT_EQ(get_int("360True1"), 1);
    // The keys must be absent, not zero: a new play removes the old figures and writes each one
    // only when it has something of its own to store.
    EXPECT_FALSE(world.prefs().has_key("360Wrong1")) << "the first play's wrong throws are not this play's";
    EXPECT_FALSE(world.prefs().has_key("360Time1")) << "nor its seconds, until this play ends";
    EXPECT_FALSE(world.prefs().has_key("TouchNumber3601"));
    world.run_for(1.2);
    testing_support::hold(world, "Router360Button");
    EXPECT_EQ(get_int("360True1"), 1);
    // The short tap, the 1.2 s wait and the one-second hold come to a little over 2.2 s, stored as
    // 2. The 6 s of the first play is longer but must not survive.
    EXPECT_EQ(get_int("360Time1"), 2);
    EXPECT_EQ(get_int("TouchNumber3601"), 2) << "this play's tap and its press on the menu button";
    EXPECT_EQ(get_string("360NotFinished1"), "TerkEtti");
}

}  // namespace
