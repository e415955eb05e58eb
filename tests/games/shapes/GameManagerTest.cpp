/*
 * Checks the rules of the "Match" scene: how right and wrong moves are counted, when the game
 * ends, what is stored and which scene follows. Most tests report moves straight to the manager
 * instead of dragging shapes, so they control the count exactly and let time pass only where they
 * ask for it. A test opens the scene with a guide first, because that gives it the manager pointer
 * the others rely on. Leaving is done by holding a button for a second, which is part of the play
 * time that gets stored.
 */
#include <gtest/gtest.h>

#include "ShapesWorld.h"
#include "games/shapes/GameManager.h"
#include "platform/audio/Sound.h"
#include "platform/ui/Button.h"
#include "platform/video/Video.h"
#include "presentation/VideoManager.h"
#include "support/Gestures.h"

using games::shapes::GameManager;

namespace {

struct ShapesGame : ::testing::Test, ShapesWorld {
    void click(std::string_view button) { world.get<ui::Button>(button).click(); }
    // No time passes between these moves, so ten of them complete the game within a single frame.
    void right_moves(int n) {
        for (int i = 0; i < n; ++i) gm->PositiveCount();
    }
    // The lookup by name also finds the screen while it is hidden, which lets tests check that it
    // is not yet active.
    engine::GameObject& end_screen() { return *world.engine().find("BitisEkrani"); }
};

TEST_F(ShapesGame, TheTenthRightMoveCompletesTheGameAndRouterShapesFollowsFiveSecondsLater) {
    open(1);
    world.run_for(6);
    right_moves(9);
    EXPECT_FALSE(end_screen().active_self());
    EXPECT_FALSE(world.prefs().has_key("ShapesBitti"));
    world.run_for(1);  // a second between the ninth and tenth

    gm->PositiveCount();
    EXPECT_TRUE(end_screen().active_self());
    EXPECT_EQ(gm->endClaps->play_count(), 1);
    EXPECT_EQ(gm->trueClickSound->play_count(), 10);
    EXPECT_EQ(session_int("ShapesTrue"), 10);
    EXPECT_EQ(session_text("ShapesFinished"), "Tamamlandi");
    // Six seconds before the nine moves and one after them make seven.
    EXPECT_EQ(world.prefs().get_int("PlayTimeShapes"), 7) << "from the first frame, truncated";
    EXPECT_EQ(session_int("ShapesTime"), 7);
    EXPECT_EQ(world.prefs().get_string("ShapesBitti"), "done");
    EXPECT_FALSE(world.prefs().has_key("ShapesNotFinished1"));
    EXPECT_TRUE(world.log().contains("10"));

    // The balloons rise towards (0, 2080, 0) with a fast start.
    const float start_y = gm->Balloons->transform().position().y;
    world.run_for(1);
    const float after_one = gm->Balloons->transform().position().y;
    // The share is taken of the way still to go from the starting height. From a start at 0, for
    // example, the balloons must have risen more than 0.45 x 2080 = 936 after one second.
    EXPECT_GT(after_one - start_y, 0.45f * (2080 - start_y))
        << "ease-out: most of the way in the first second";
    world.run_for(3.8);
    // The waits make 1 + 3.8 = 4.8 s since the tenth move, just short of the five seconds; the
    // next line allows until 5.2 s.
    EXPECT_EQ(world.scene(), "Match");
    EXPECT_TRUE(world.run_until_scene("RouterShapes", 0.4));
}

TEST_F(ShapesGame, AClockSetBackMidPlayCannotMakeThePlayTimeNegative) {
    open(1);
    world.run_for(3);
    world.clock().set({world.clock().now().when - std::chrono::hours(1)});
    world.run_for(4);
    right_moves(10);
    // The play lasted 3 + 4 = 7 s of game time. A difference of wall-clock times would be nearly
    // an hour below zero here.
    EXPECT_EQ(world.prefs().get_int("PlayTimeShapes"), 7);
    EXPECT_EQ(session_int("ShapesTime"), 7);
}

TEST_F(ShapesGame, TheEleventhRightMoveOnlyPlaysCountsAndLogs) {
    open(1);
    right_moves(10);
    // All ten moves fall in the first frame, so the stored time is 0. The two seconds that follow
    // make a second measurement visible, as it would store 2.
    EXPECT_EQ(world.prefs().get_int("PlayTimeShapes"), 0);
    world.run_for(2);
    // Emptied so that the count of "11" below sees only what the eleventh move writes.
    world.log().clear();
    gm->PositiveCount();
    EXPECT_EQ(gm->trueClickSound->play_count(), 11);
    EXPECT_EQ(session_int("ShapesTrue"), 11);
    EXPECT_EQ(world.log().count("11"), 1);
    EXPECT_EQ(gm->endClaps->play_count(), 1) << "no second applause";
    EXPECT_EQ(world.prefs().get_int("PlayTimeShapes"), 0) << "no second time measurement";
    EXPECT_EQ(session_int("ShapesTime"), 0);
    // Only the tenth scheduled the router: five seconds after it, not after the eleventh.
    world.run_for(2.9);
    // Now 2 + 2.9 = 4.9 s after the tenth move, but only 2.9 s after the eleventh. A load within
    // the next 0.2 s can therefore only come from the tenth.
    EXPECT_EQ(world.scene(), "Match");
    EXPECT_TRUE(world.run_until_scene("RouterShapes", 0.2));
}

TEST_F(ShapesGame, WrongMovesNeverBringTheEndNearer) {
    open(2);
    right_moves(9);
    for (int i = 0; i < 40; ++i) gm->NegativeCount();
    // Nine right moves leave the game one short of its end. Twelve seconds is well over the
    // five-second delay, so an end set off by the wrong moves would have changed the scene by now.
    world.run_for(12);
    EXPECT_EQ(world.scene(), "Match");
    EXPECT_FALSE(end_screen().active_self());
    EXPECT_EQ(session_int("ShapesWrong"), 40);
    EXPECT_EQ(gm->negative, 40);
    EXPECT_FALSE(world.prefs().has_key("ShapesFinished1"));
    EXPECT_FALSE(world.prefs().has_key("ShapesBitti"));
    EXPECT_EQ(gm->trueClickSound->play_count(), 9) << "a wrong move plays nothing";
}

TEST_F(ShapesGame, TheRouterButtonAfterTwelvePointSevenSecondsStoresTwelveAndLeavesMarkedAsLeft) {
    open(1);
    world.run_for(11.7 - testing_support::TestWorld::kFrame);
    testing_support::hold(world, "RouterShapesButton");  // confirmed at 12.7 s
    // With the one-second hold the button is confirmed at 12.7 s; rounding would store 13.
    EXPECT_EQ(world.prefs().get_int("PlayTimeShapes"), 12);
    EXPECT_EQ(session_int("ShapesTime"), 12);
    EXPECT_EQ(session_text("ShapesNotFinished"), "TerkEtti");
    EXPECT_EQ(world.prefs().get_string("ShapesBitti"), "done");
    EXPECT_FALSE(world.prefs().has_key("ShapesFinished1"));
    world.step();
    EXPECT_EQ(world.scene(), "RouterShapes");
}

TEST_F(ShapesGame, TheHomeButtonAsksFirstThenLeavesForEntryWithTheLeftMarkButNoFinishedFlag) {
    open(1);
    world.run_for(2.5);
    engine::GameObject& panel = *gm->homePanel;
    EXPECT_FALSE(panel.active_self());
    click("HomePanelOpen");
    EXPECT_TRUE(panel.active_self());
    click("HomePanelClose");
    EXPECT_FALSE(panel.active_self());
    click("HomePanelOpen");
    testing_support::hold(world, "GoHome");
    EXPECT_TRUE(world.engine().load_pending()) << "the load is requested first...";
    EXPECT_EQ(session_text("ShapesNotFinished"), "TerkEtti") << "...and the records still follow";
    // The press starts after 2.5 s and is confirmed a second later, at 3.5 s, which is cut down to
    // 3.
    EXPECT_EQ(session_int("ShapesTime"), 3);
    EXPECT_EQ(world.prefs().get_int("PlayTimeShapes"), 3);
    EXPECT_FALSE(world.prefs().has_key("ShapesBitti"));
    // A requested load happens in the next frame, so the manager still exists to write its records
    // after asking for it.
    world.step();
    EXPECT_EQ(world.scene(), "Entry");
}

TEST_F(ShapesGame, TheRouterButtonDuringTheFiveSecondsAfterCompletionAddsTheLeftMark) {
    open(1);
    world.run_for(8);
    right_moves(10);
    EXPECT_EQ(session_int("ShapesTime"), 8);
    world.run_for(3);
    // The end screen lies over the button by then: only the operation can still run.
    gm->call("RouterShapesButton");
    EXPECT_EQ(session_text("ShapesFinished"), "Tamamlandi");
    EXPECT_EQ(session_text("ShapesNotFinished"), "TerkEtti");
    // Completion stored 8 s, and leaving three seconds later measures 11 s, which replaces it.
    EXPECT_EQ(session_int("ShapesTime"), 11) << "the longer measurement wins";
    world.step();
    EXPECT_EQ(world.scene(), "RouterShapes");
    world.run_for(3);  // the pending delayed call died with the scene
    EXPECT_EQ(world.scene(), "RouterShapes");
}

TEST_F(ShapesGame, TheGirlGuideGreetsThenTheFirstShapeStandsAtTheSpawnPoint) {
    open(1);
    auto* video = world.engine().find("videoFrame");
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->active_self());
    world.run_for(0.6);
    EXPECT_TRUE(video->active_self()) << "PlayVideo started 0.01 s after the first frame";
    EXPECT_TRUE(gm->videoManager->videoPlayer->is_playing());
    world.run_for(3.3);
    EXPECT_TRUE(shapes().empty());
    world.run_for(0.2);
    EXPECT_FALSE(video->active_self());
    const auto now = shapes();
    ASSERT_EQ(now.size(), 1u);
    const engine::Vec3 at = now.front()->transform().position();
    const engine::Vec3 spawn = gm->spawn->position();
    // Only x and z are compared, so the height of the new shape is left open.
    EXPECT_NEAR(at.x, spawn.x, 0.05f);
    EXPECT_NEAR(at.z, spawn.z, 0.05f);
}

TEST(ShapesGuide, WithoutAGuideNoVideoPlaysAndNoShapeIsEverCreated) {
    for (int guide : {0, 3}) {
        // Each guide value gets a world of its own, so nothing from the first pass can reach the
        // second. Both 0 and 3 lie outside the two known guides.
        ShapesWorld other;
        other.open(guide);
        other.world.run_for(10);
        EXPECT_TRUE(other.shapes().empty()) << "guide " << guide;
        EXPECT_FALSE(other.world.engine().find("videoFrame")->active_self());
        EXPECT_FALSE(other.gm->is_invoking("HideGirl"));
    }
}

}  // namespace
