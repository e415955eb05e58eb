/*
 * Checks that a game button on "Entry 1" carries the current child's record over to the next
 * session number before fading to the game, while the same buttons on "Entry 2" leave the records
 * alone. The fixture plants record 2 and lets "Entry" pass on; the tests then call the changer's
 * operations and read the keys that end in the new number.
 */
#include <gtest/gtest.h>

#include "entry/LevelChanger.h"
#include "entry/LevelChangerByPass.h"
#include "scenes/SceneChangers.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

struct SceneChangers : ::testing::Test {
    TestWorld world;

    // Session 2 makes the keys ending in 2 the current record, and FirstScene 1 lets "Entry" pass
    // on without a press. Returns void because ASSERT_TRUE requires it.
    void registered_child_on_entry_one() {
        world.prefs().set_int("FirstScene", 1);
        world.prefs().set_int("Session", 2);
        world.prefs().set_int("Guide", 1);
        world.prefs().set_string("PlayerName2", "Zeynep");
        world.prefs().set_string("PlayerInfo2", "sınıf 1");
        world.prefs().set_string("PlayerSex2", "Kız");
        world.prefs().set_string("PlayerAge2", "6");
        world.load("Entry");
        ASSERT_TRUE(world.run_until_scene("Entry 1", 0.2));
        world.step();
    }
};

struct GameButton {
    const char* operation;
    const char* scene;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one from SceneChangers.
class GameButtons : public SceneChangers, public ::testing::WithParamInterface<GameButton> {};

TEST_P(GameButtons, OnEntryOneOpenOneRecordForTheSameChildThenFadeToTheGame) {
    registered_child_on_entry_one();
    auto& changer = world.get<entry::LevelChanger>("LevelChanger");
    changer.call(GetParam().operation);
    // Session goes from 2 to 3, and the fields of record 2 must reappear under 3. No frame has run
    // yet, so the call itself has to write them.
    EXPECT_EQ(world.prefs().get_int("Session"), 3);
    EXPECT_EQ(world.prefs().get_string("PlayerName3"), "Zeynep");
    EXPECT_EQ(world.prefs().get_string("PlayerInfo3"), "sınıf 1");
    EXPECT_EQ(world.prefs().get_string("PlayerSex3"), "Kız");
    EXPECT_EQ(world.prefs().get_string("PlayerAge3"), "6");
    EXPECT_EQ(world.prefs().get_int("SessionNumber3"), 3);
    EXPECT_EQ(world.prefs().get_int("GuideCount3"), 1);
    world.run_for(scenes::kFadeSeconds * 0.9);
    EXPECT_EQ(world.scene(), "Entry 1") << "the scene stays until the fade-out ends";
    EXPECT_TRUE(world.run_until_scene(GetParam().scene, scenes::kFadeSeconds));
}

TEST_P(GameButtons, OnEntryTwoOpenNoRecord) {
    world.prefs().set_int("Session", 5);
    world.load("Entry 2");
    world.step();
    world.get<entry::LevelChangerByPass>("LevelChangerByPass").call(GetParam().operation);
    EXPECT_TRUE(world.run_until_scene(GetParam().scene, 1.0));
    EXPECT_EQ(world.prefs().get_int("Session"), 5);
    // With Session at 5, the next record would have carried the number 6.
    EXPECT_FALSE(world.prefs().has_key("SessionNumber6"));
}

INSTANTIATE_TEST_SUITE_P(Games, GameButtons,
                         ::testing::Values(GameButton{"MatchClick", "Match"},
                                           GameButton{"arrowClick", "Cards 1"}, GameButton{"Click360", "360"},
                                           GameButton{"ClickEmotions", "Emotions"}));

TEST_F(SceneChangers, TwoPressesDuringOneFadeOpenTwoRecords) {
    registered_child_on_entry_one();
    auto& changer = world.get<entry::LevelChanger>("LevelChanger");
    changer.MatchClick();
    world.step();
    changer.MatchClick();
    // Each press counts at once, from 2 to 3 and then to 4, although only one fade leads to the
    // game.
    EXPECT_EQ(world.prefs().get_int("Session"), 4);
    EXPECT_EQ(world.prefs().get_string("PlayerName4"), "Zeynep");
    EXPECT_TRUE(world.run_until_scene("Match", 1.0));
}

TEST_F(SceneChangers, ThePlayButtonFadeEndsInEntryTwoAndOpensNothing) {
    world.load("Entry");
    world.step();
    world.get<entry::LevelChanger>("LevelChanger").OynaClicked();
    EXPECT_TRUE(world.run_until_scene("Entry 2", 1.0));
    EXPECT_EQ(world.prefs().get_int("Session"), 0);
}

}  // namespace
