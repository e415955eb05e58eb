/*
 * Plays the cards game through its scene in a simulated world and checks the choice of questions,
 * the counters, the timer, the stored records and the ways out. The fixture starts a play in
 * session 4, which is why the record keys end in 4. A question's choices open only after a delay,
 * so the helpers step frames until its panel is active and then click. The lists of unanswered
 * questions are static members of the controller and can outlive a scene, which one test guards
 * against. The spring easing is compared with its formula on its own, without a world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "entry/CardPlaySet.h"
#include "games/cards/cardsManager1.h"
#include "games/cards/makeTrue.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/store/ResearchTables.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "research/ResearchTestSupport.h"
#include "scenes/SceneCatalog.h"
#include "support/TestWorld.h"
#include "support/Gestures.h"

using games::cards::cardsManager1;
using games::cards::Question1;
using testing_support::TestWorld;

namespace {

class CardsGame : public ::testing::Test {
protected:
    TestWorld world;

    void SetUp() override {
        world.prefs().set_int("Session", 4);
        world.load("Cards 1");
        world.step();
    }
    // Looked up on every call, because loading a scene brings a new controller and a kept
    // reference would go stale.
    cardsManager1& cm() { return world.get<cardsManager1>("cardsManager1"); }

    /// The choice of this name on the current question's panel.
    ui::Button& choice(const char* name) {
        Question1* q = cm().mode_question();
        EXPECT_NE(q, nullptr);
        for (engine::Transform* child : q->panels->transform().children())
            if (child->object().name() == name) return *child->object().get<ui::Button>();
        ADD_FAILURE() << "no choice named " << name;
        // ADD_FAILURE does not leave the function, and there is no button to return a reference
        // to.
        throw std::runtime_error("missing choice");
    }
    /// Waits until the current question is open, then touches its right choice.
    void answer_right() {
        // The limit of 600 frames turns a question that never opens into a failure instead of an
        // endless loop.
        for (int i = 0; i < 600 && !cm().mode_question()->panels->active_self(); ++i) world.step();
        ASSERT_TRUE(cm().mode_question()->panels->active_self()) << "the question never opened";
        choice("TrueOptionClicked").click();
        world.step();
    }
    void play_to_end() {
        for (int i = 0; i < cardsManager1::kAnswersToFinish; ++i) answer_right();
    }
    // Membership goes by address, not by content, over a half-open range: in a set of 13, data() +
    // 12 is inside and data() + 13 is not.
    static bool in(const std::vector<Question1>& set, const Question1* q) {
        return q >= set.data() && q < set.data() + set.size();
    }
};

TEST_F(CardsGame, FirstPlayEverUsesTheFirstSetAndTheNextVisitTheSecond) {
    // SetUp does not write this key, so the 1 comes from the game's own start.
    EXPECT_EQ(world.prefs().get_int("CardPlay"), 1);
    EXPECT_TRUE(in(cm().questions, cm().mode_question()));
    // A play asks thirteen different questions, so each set needs at least that many.
    EXPECT_GE(cm().questions.size(), 13u);
    EXPECT_GE(cm().questions_new.size(), 13u);
    play_to_end();
    ASSERT_TRUE(world.run_until_scene("RouterCards", 8));
    EXPECT_EQ(world.prefs().get_int("CardPlay"), 2);
    world.load("Cards 1");
    world.step();
    // Each set has its own current pointer; the null here shows that the first set is not in use.
    EXPECT_EQ(cm().currentQuestion, nullptr);
    EXPECT_TRUE(in(cm().questions_new, cm().currentQuestion_new));
}

// One way out of a running play. The last three fields are what is expected afterwards: the value
// of "CardPlay", and whether "CardBitti" and "TouchNumber4" exist.
struct Leaving {
    const char* name;
    const char* operation;
    const char* scene;
    int card_play;
    bool finished_flag;
    bool touches;
};

class CardsLeaving : public CardsGame, public ::testing::WithParamInterface<Leaving> {};

TEST_P(CardsLeaving, RecordsTheLeftPlayAndOnlyTheRouterButtonSwitchesTheSet) {
    const Leaving& l = GetParam();
    world.run_for(2.5);
    world.engine().input().finger_down(1, {5, 5});
    world.step();
    world.engine().input().finger_up(1, {5, 5});
    world.step();
    // Called by name on the controller, so no press, hold or gate adds time to the 2.5 s before
    // the record is written.
    cm().call(l.operation);
    EXPECT_EQ(world.prefs().get_string("CardsNotFinished4"), "TerkEtti");
    EXPECT_EQ(world.prefs().get_int("Time4"), 2);  // 2.5 s and a few frames, truncated
    EXPECT_EQ(world.prefs().get_int("CardPlay"), l.card_play);
    EXPECT_EQ(world.prefs().has_key("CardBitti"), l.finished_flag);
    EXPECT_EQ(world.prefs().has_key("TouchNumber4"), l.touches);
    if (l.touches) {
        EXPECT_EQ(world.prefs().get_int("TouchNumber4"), 1);
    }
    // The records are checked before this step because leaving writes them at once, while the
    // scene changes with the next frame.
    world.step();
    EXPECT_EQ(world.scene(), l.scene);
}

// The router button moves "CardPlay" on to 2 and sets the finished flag even though the play was
// left early; going home does neither.
INSTANTIATE_TEST_SUITE_P(Buttons, CardsLeaving,
                         ::testing::Values(Leaving{"Router", "RouterCardsButton", "RouterCards", 2, true,
                                                   true},
                                           Leaving{"Home", "GoHome", "Entry", 1, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardsGame, NoQuestionIsAskedTwiceInAPlayAndWrongAnswersKeepTheQuestion) {
    std::set<const Question1*> asked;
    for (int i = 0; i < cardsManager1::kAnswersToFinish; ++i) {
        // Lets the pause after the previous answer pass; without it the question read next could
        // still be the one just answered.
        world.run_for(4.7);
        const Question1* q = cm().mode_question();
        EXPECT_TRUE(asked.insert(q).second) << "question asked twice at answer " << i + 1;
        if (i == 0) {
            choice("onClickWrong").click();
            world.step();
            EXPECT_EQ(cm().mode_question(), q);
            EXPECT_EQ(cm().x, 0);
            EXPECT_EQ(world.prefs().get_int("Wrong4"), 1);
        }
        answer_right();
        // With 13 questions the list holds 12 after the first answer and 1 after the twelfth. It
        // still holds 1 after the thirteenth, because the finishing answer takes no question out.
        EXPECT_EQ(
            cardsManager1::unansweredQuestions.size(),
            i < 12 ? cm().questions.size() - static_cast<std::size_t>(i) - 1 : cm().questions.size() - 12);
    }
}

TEST_F(CardsGame, TheThirteenthAnswerWritesInOrderThenEndsOnTheMenu) {
    for (int i = 0; i < 12; ++i) answer_right();
    for (int i = 0; i < 600 && !cm().mode_question()->panels->active_self(); ++i) world.step();
    std::vector<std::string> writes;
    // Set only now, so the list holds nothing from the first twelve answers. No frame follows the
    // click, so the six writes have to happen within it, in this order.
    world.prefs().set_write_observer([&](std::string_view key) { writes.emplace_back(key); });
    choice("TrueOptionClicked").click();
    EXPECT_FALSE(cm().mode_question()->panels->active_self());
    EXPECT_EQ(writes, (std::vector<std::string>{"True4", "PlayTime", "TouchCount", "CardsFinished4", "Time4",
                                                "TouchNumber4"}));
    writes.clear();
    // The switch of the set and the finished flag follow one second after the answer: absent at
    // 0.95 s, present at 1.05 s.
    world.run_for(0.95);
    EXPECT_FALSE(world.prefs().has_key("CardBitti"));
    world.run_for(0.1);
    EXPECT_EQ(world.prefs().get_string("CardBitti"), "done");
    EXPECT_EQ(writes, (std::vector<std::string>{"CardPlay", "CardBitti"}));
    // The observer refers to the local list, so it is taken off while that list still exists.
    world.prefs().set_write_observer({});
    // This makes 5.9 s since the last answer: the result is still on screen, and the menu has to
    // come within the next 0.3 s.
    world.run_for(4.85);
    EXPECT_EQ(world.scene(), "Cards 1");
    EXPECT_EQ(cm().countText->text, "13");
    EXPECT_EQ(cm().countSlider->value(), 13);
    ASSERT_TRUE(world.run_until_scene("RouterCards", 0.3));
}

TEST_F(CardsGame, TheTimerShowsWholeSecondsTruncated) {
    // The checks fall at about 0.9, 1.1 and 2.95 s. Rounding to the nearest second would show 1, 1
    // and 3 instead of 0, 1 and 2.
    world.run_for(0.9);
    EXPECT_EQ(cm().timeText->text, "Süre:0");
    world.run_for(0.2);
    EXPECT_EQ(cm().timeText->text, "Süre:1");
    world.run_for(1.85);
    EXPECT_EQ(cm().timeText->text, "Süre:2");
}

TEST_F(CardsGame, EveryTouchThatBeginsCountsAndAHeldFingerAddsNothing) {
    engine::Input& input = world.engine().input();
    input.finger_down(1, {10, 10});
    input.finger_down(2, {20, 20});
    world.step();
    EXPECT_EQ(cm().touchCounter, 2);
    // Thirty more frames with both fingers down: counting held touches would push the number far
    // past 2.
    world.step(30);
    EXPECT_EQ(cm().touchCounter, 2);
    input.finger_up(1, {10, 10});
    input.finger_up(2, {20, 20});
    world.step(2);
    // The count goes from 2 to 3, so the two releases before it added nothing either.
    input.finger_down(3, {30, 30});
    world.step(5);
    EXPECT_EQ(cm().touchCounter, 3);
    EXPECT_EQ(cm().touchText->text, "3");
}

TEST_F(CardsGame, MakeTrueStartsTheGameOverWithTheWholeSet) {
    answer_right();
    answer_right();
    world.run_for(5.7);  // the pause between questions and the timeline up to the choices
    // Kept in a local, because the controller's current question may be another one after the
    // restart.
    Question1* shown = cm().currentQuestion;
    ASSERT_TRUE(shown->panels->active_self());
    auto& restart = world.get<games::cards::makeTrue>("HomeCard");
    restart.TrueOptionClicked();
    EXPECT_TRUE(restart.trueClicked);
    EXPECT_FALSE(shown->panels->active_self());
    world.step();
    EXPECT_EQ(cm().x, 0);
    // Two right answers had left the list two short; the restart fills it up again.
    EXPECT_EQ(cardsManager1::unansweredQuestions.size(), cm().questions.size());
    EXPECT_EQ(cm().countText->text, "1");
}

TEST(CardsSpring, FollowsItsFormula) {
    for (double t : {0.0, 0.1, 0.25, 0.4, 0.5, 0.65, 0.8, 0.9, 1.0}) {
        const double pi = std::numbers::pi;
        // Worked out in double, while the function under test uses float, hence the tolerance. The
        // ends are exact: t = 0 gives 0, and t = 1 gives (0 + 1) * 1 = 1.
        const double expected =
            (std::sin(t * pi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) * (1 + 1.2 * (1 - t));
        EXPECT_NEAR(tween::ease::spring(static_cast<float>(t)), expected, 1e-5) << "t = " << t;
    }
    // At t = 0.5 the formula gives about 1.05.
    EXPECT_GT(tween::ease::spring(0.5f), 1.0f);  // overshoots before it settles
}

TEST_F(CardsGame, NoQuestionListPointsIntoAnUnloadedSceneEvenWhenTheSetSwitchesDuringTheLoad) {
    answer_right();  // the first set's list now holds twelve questions of this scene
    ASSERT_FALSE(cardsManager1::unansweredQuestions.empty());
    world.load("Entry 2");
    world.step();
    EXPECT_TRUE(cardsManager1::unansweredQuestions.empty()) << "the lists leave with their scene";
    EXPECT_TRUE(cardsManager1::unansweredQuestions_new.empty());

    // A reset of the set inside the game's own scene, after the controller was created in
    // mode 2: whatever the mode reads later, nothing points into the unloaded scene (the
    // sanitizer build would also catch a read through such a pointer).
    world.prefs().set_int("CardPlay", 2);
    // Registers the usual scene under its own name with one more object, created last, that puts
    // "CardPlay" back to 1 while the scene starts.
    world.add_scene("Cards 1", [](engine::Scene& scene) {
        scenes::build_Cards1(scene);
        scene.create("CardPlaySet").add<entry::CardPlaySet>();
    });
    world.load("Cards 1");
    world.run_for(5);
    EXPECT_EQ(world.prefs().get_int("CardPlay"), 1);
    for (const Question1* q : cardsManager1::unansweredQuestions) EXPECT_TRUE(in(cm().questions, q));
    for (const Question1* q : cardsManager1::unansweredQuestions_new) EXPECT_TRUE(in(cm().questions_new, q));
    // There may be no current question at this point, so the pointer is checked only when there is
    // one.
    if (const Question1* q = cm().mode_question()) {
        EXPECT_TRUE(in(cm().questions, q));
    }
}

// Counts the stored events of kind "left" over all rows; each match adds 1, so a leave recorded
// twice gives 2.
int left_events(TestWorld& world) {
    int lefts = 0;
    for (const auto& row : research_testing::all_events(*world.prefs().research_tables()))
        lefts += row.kind == "left";
    return lefts;
}

TEST_F(CardsGame, TwoWaysOutInOneFrameRecordOneLeave) {
    world.run_for(1.5);
    world.get<ui::Button>("HomePanelOpen").click();
    // Two fingers hold two ways out, both confirmed in the same frame.
    testing_support::hold(world, std::vector<std::string_view>{"OpenFactCards", "GoHome"});
    world.step();
    world.step();
    EXPECT_EQ(world.prefs().get_string("CardsNotFinished4"), "TerkEtti");
    EXPECT_EQ(world.prefs().get_int("Time4"), 2) << "1.5 s and the held second";
    // A second leave could write the same preference keys again without a trace, so the events are
    // counted as well.
    EXPECT_EQ(left_events(world), 1);
}

TEST_F(CardsGame, ACompletedPlayIsNotMarkedLeftByTheHomePanelOrTheQuit) {
    // The scene stays open for about six seconds after the last answer, so its home panel can
    // still be used although the play is complete.
    play_to_end();
    world.get<ui::Button>("HomePanelOpen").click();
    testing_support::hold(world, "OpenStarBoard");
    // Quitting is a second occasion to record a leave, tried here on top of the way out through
    // the panel.
    world.engine().quit();
    world.step();
    EXPECT_EQ(world.prefs().get_string("CardsFinished4"), "Tamamlandi");
    EXPECT_FALSE(world.prefs().has_key("CardsNotFinished4"));
    EXPECT_EQ(left_events(world), 0);
}

}  // namespace
