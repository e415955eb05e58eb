/*
 * Plays the card show by touch: a finger goes down and up at screen pixels, the event system
 * passes it to whatever lies there, and the tests read the panels shown and the play counts of the
 * voices. Waiting times are counted from the moment the show opened. resting_place() uses up one
 * show to learn where a card comes to rest and then opens another, so it is called before the
 * timed part of a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "games/cards/cards.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

/// The real card show, touched by a finger through the event system.
struct CardShow : ::testing::Test {
    TestWorld world;
    ui::EventSystem events;
    games::cards::cards* show = nullptr;
    double opened_at = 0;

    CardShow() { world.engine().add_subsystem(&events); }
    // The engine has to let go of `events` while both still exist; `events` is destroyed before
    // the world because it is declared after it.
    ~CardShow() override { world.engine().remove_subsystem(&events); }

    void open() {
        world.load("Cards Show");
        show = &world.get<games::cards::cards>("cards");
        // Taken before the first frame, so until() counts from the load and includes the step
        // below.
        opened_at = world.engine().time();
        world.step();
    }
    // ASSERT macros cannot be used in a function that returns a value. A missing placement is
    // therefore recorded as a failure and a zero point returned, so that nothing empty is
    // dereferenced.
    engine::Vec2 centre_of(const engine::GameObject& object) {
        const auto placed = ui::place(object, world.engine().input().screen_size());
        EXPECT_TRUE(placed);
        return placed ? placed->pixels.center() : engine::Vec2{};
    }
    /// Where card `index` (0-3) of a group rests once it has arrived; the groups share
    /// their places.
    engine::Vec2 resting_place(int index) {
        open();
        world.run_for(4);
        const engine::GameObject* cards[] = {show->altObje1_1, show->altObje1_2, show->altObje1_3,
                                             show->altObje1_4};
        // Kept as a plain value, because the second open() replaces the cards it was measured on.
        const engine::Vec2 at = centre_of(*cards[index]);
        open();  // a fresh show
        return at;
    }
    /// Lets time pass until `seconds` after the show opened.
    void until(double seconds) { world.run_for(opened_at + seconds - world.engine().time()); }
    // Takes two frames, one to see the finger down and one to see it lifted, so the effect can be
    // checked on return.
    void tap(engine::Vec2 at) {
        world.engine().input().finger_down(0, at);
        world.step();
        world.engine().input().finger_up(0, at);
        world.step();
    }
};

TEST_F(CardShow, TapsBeforeTheCardsArriveDoNothingAndTheAnsweredQuestionIsNotAskedLater) {
    const engine::Vec2 apple = resting_place(1);
    for (double at : {0.1, 1.0, 2.0, 2.9}) {  // before, at the start of and during the slide
        // Waits for a moment on the show's own clock, so the frames spent on earlier taps do not
        // shift the later ones.
        until(at);
        tap(apple);
        EXPECT_TRUE(show->panel1->active_self()) << "a tap at " << at << " s changed the phase";
    }
    until(3.2);
    tap(apple);  // the cards rest: the right card answers
    EXPECT_FALSE(show->panel1->active_self());
    EXPECT_TRUE(show->panel2->active_self());
    world.run_for(5);
    EXPECT_EQ(show->vapur->play_count(), 0) << "the first question's voice came over the second phase";
    EXPECT_EQ(show->mo->play_count(), 1);
    EXPECT_TRUE(show->panel2->active_self()) << "one tap, one phase";
}

TEST_F(CardShow, TheCardsOfAPhaseAnswerOnlyWhileTheyAreShownAndEachPhaseOnce) {
    // Both places are measured in the first group but hold for the later ones too, so `cat` can be
    // used to touch phase 2 while its cards are still sliding in.
    const engine::Vec2 apple = resting_place(1), cat = resting_place(3);
    world.run_for(3.5);
    tap(apple);
    ASSERT_TRUE(show->panel2->active_self());
    // Phase 2's cards are still on their way in: the same spot, touched again and again, waits.
    for (int i = 0; i < 5; ++i) {
        // Five rounds of 0.3 s plus two frames each stretch the touches over a little more than
        // 1.5 s of the slide.
        world.run_for(0.3);
        tap(cat);
        EXPECT_TRUE(show->panel2->active_self());
    }
    world.run_for(3);
    engine::GameObject* second_right = world.engine().find("SecondClick");
    ASSERT_NE(second_right, nullptr);
    tap(centre_of(*second_right));
    EXPECT_TRUE(show->panel3->active_self());
    world.run_for(4);
    // Exactly one each: a tap that answered twice or a phase that started again would raise a
    // count.
    EXPECT_EQ(show->mo->play_count(), 1);
    EXPECT_EQ(show->flut->play_count(), 1);
}

struct ScreenShape {
    float width, height;
};

struct SentAway : CardShow, ::testing::WithParamInterface<ScreenShape> {};

TEST_P(SentAway, AStackSentAwayLeavesTheScreenEntirely) {
    // Set before the show opens, so that the whole show runs at the tested shape.
    world.engine().input().set_screen_size({GetParam().width, GetParam().height});
    open();
    world.run_for(3.5);
    world.get<ui::Button>("FirstClick").click();
    world.run_for(1.65);  // just before the next phase hides it
    const auto placed = ui::place(*show->grup1, world.engine().input().screen_size());
    ASSERT_TRUE(placed);
    // The sum is the right edge of the stack. With x at -500 and a width of 400 it is -100 and the
    // stack is gone; with x at -300 it is 100 and a strip remains visible.
    EXPECT_LT(placed->pixels.x + placed->pixels.w, 0) << "still on screen";
}

// The shapes run from about 1.33 to 2.37 in width to height, since a distance that clears a narrow
// screen may fall short on a wide one.
INSTANTIATE_TEST_SUITE_P(Shapes, SentAway,
                         ::testing::Values(ScreenShape{1024, 768}, ScreenShape{1280, 800},
                                           ScreenShape{1920, 1080}, ScreenShape{2560, 1080}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

}  // namespace
