/*
 * Checks that a spoken question is repeated after fifteen seconds without touch, and that touching
 * puts the repeat off. Each game supplies a function that finds its current question's sound, so
 * one fixture can open either scene, wait for the first playback and then count further ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "games/cards/cardsManager1.h"
#include "games/emotions/ManagerEmotions.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

struct Game {
    const char* scene;
    /// The spoken question on screen in the game's own terms.
    std::function<engine::Sound*(TestWorld&)> question;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter by its
// scene in failure messages.
void PrintTo(const Game& game, std::ostream* out) {
    *out << game.scene;
}

struct QuestionAgain : ::testing::TestWithParam<Game> {
    TestWorld world;

    // Looked up anew on each call, so it follows a change of question, and it is null while no
    // question is up.
    engine::Sound* question() { return GetParam().question(world); }
    void open() {
        world.prefs().set_int("Session", 1);
        world.prefs().set_int("Guide", 1);
        world.load(GetParam().scene);
        // Waits at most 600 steps, and stops on the first playback so that the count of exactly
        // one below holds.
        world.step();
        // Until the first question has been asked and a little after.
        for (int i = 0; i < 60 * 10 && !(question() && question()->play_count() > 0); ++i) world.step();
        ASSERT_NE(question(), nullptr);
        ASSERT_EQ(question()->play_count(), 1);
    }
    void tap() {
        // Press and release fall in separate steps, so the game sees the finger down for one whole
        // step.
        world.engine().input().finger_down(0, {3, 790});
        world.step();
        world.engine().input().finger_up(0, {3, 790});
        world.step();
    }
};

TEST_P(QuestionAgain, IsSaidAgainAfterFifteenSecondsWithoutATouchOnly) {
    open();
    engine::Sound* asked = question();
    // Four rounds of 5 seconds make 20 without a repeat, more than the fifteen allowed, so the
    // count stays at 1 only if a tap restarts the wait.
    for (int i = 0; i < 4; ++i) {  // a child who keeps touching hears it no more
        world.run_for(5);
        tap();
    }
    EXPECT_EQ(asked->play_count(), 1);
    // Counted from the last tap, 14.8 seconds is just short of the limit and 14.8 + 0.4 = 15.2
    // just past it.
    world.run_for(14.8);
    EXPECT_EQ(asked->play_count(), 1);
    world.run_for(0.4);
    EXPECT_EQ(asked->play_count(), 2) << "after fifteen quiet seconds";
    EXPECT_EQ(question(), asked) << "the same question is still on screen";
}

INSTANTIATE_TEST_SUITE_P(
    Games, QuestionAgain,
    ::testing::Values(Game{"Emotions",
                           [](TestWorld& w) -> engine::Sound* {
                               auto& m = w.get<games::emotions::ManagerEmotions>("ManagerEmotions");
                               return m.currentPanel ? m.currentPanel->AudioKız : nullptr;
                           }},
                      Game{"Cards 1",
                           [](TestWorld& w) -> engine::Sound* {
                               auto& m = w.get<games::cards::cardsManager1>("cardsManager1");
                               auto* q = m.mode_question();
                               return q ? q->Audio : nullptr;
                           }}),
    [](const auto& info) {
        return std::string(info.param.scene == std::string("Emotions") ? "Emotions" : "Cards");
    });

}  // namespace
