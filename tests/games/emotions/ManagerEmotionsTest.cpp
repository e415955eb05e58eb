/*
 * Plays the loaded "Emotions" scene frame by frame in a simulated world and checks what is on
 * screen, what was played and what ends up in the preferences. The fixture opens the scene and
 * keeps a pointer to its manager, so a test has to open before it uses any other helper. Answers
 * are clicked directly on the buttons of the shown panel, while taps and the held menu button
 * travel through the simulated input and so raise the touch count. Expected times are mostly built
 * from the manager's own delays plus a small margin, so the checks fall just before or just after
 * an event.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "games/emotions/Emotion_True.h"
#include "games/emotions/ManagerEmotions.h"
#include "games/emotions/WrongClickEmotion.h"
#include "platform/audio/Sound.h"
#include "platform/engine/GameObject.h"
#include "presentation/WrongSign.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/video/Video.h"
#include "presentation/VideoManager.h"
#include "presentation/Window_Confetti.h"
#include "records/EmotionData.h"
#include "support/TestWorld.h"
#include "support/Gestures.h"

using games::emotions::ManagerEmotions;
using testing_support::TestWorld;

namespace {

// The guide video appears after the first delay and is hidden after the second, and the first
// question comes at that moment, so the sum is the earliest time a panel can be seen.
constexpr double kFirstPanelAt = ManagerEmotions::kGuideDelay + ManagerEmotions::kGuideShown;  // 4.5 s

/// The real "Emotions" scene in a test world, with session record 1 and a guide chosen.
struct EmotionsGame : ::testing::Test {
    TestWorld world;
    ManagerEmotions* manager = nullptr;

    // The preferences are written before the load so that the scene finds them in its first frame.
    // Guide 1 is the girl, 2 the boy and 0 means none was chosen. The manager pointer belongs to
    // the scene just loaded and must be fetched again after another load.
    void open(int guide) {
        world.prefs().set_int("Session", 1);
        world.prefs().set_int("Guide", guide);
        world.load("Emotions");
        manager = &world.get<ManagerEmotions>("ManagerEmotions");
        world.step();
    }
    /// Opens the game and waits until its first question is on screen.
    void open_at_first_question(int guide = 1) {
        open(guide);
        world.run_for(kFirstPanelAt + 0.1);
        // A fatal assertion inside a helper returns from that helper only; the calling test
        // carries on with its next line.
        ASSERT_NE(manager->currentPanel, nullptr);
    }

    // Walks the whole stack instead of stopping at the first active panel, so that a second one on
    // screen is reported as a failure. Returns null when no panel is active, as during the pause
    // between two questions. The check is a non-fatal one because gtest's fatal assertions need a
    // function that returns void.
    engine::GameObject* shown_panel() const {
        engine::GameObject* shown = nullptr;
        for (const auto& entry : manager->stack)
            if (entry.panel->active_self()) {
                EXPECT_EQ(shown, nullptr) << "two panels on screen at once";
                shown = entry.panel;
            }
        return shown;
    }
    /// Touches the right face of the shown panel through its button.
    void answer_right() {
        engine::GameObject* panel = shown_panel();
        ASSERT_NE(panel, nullptr) << "no question on screen";
        // The face is found by its marker component, and the button sits on the same object. The
        // click skips the input system, so answers given this way leave the touch counter alone.
        panel->get_in_children<games::emotions::Emotion_True>()->object().get<ui::Button>()->click();
    }
    void answer_wrong() {
        engine::GameObject* panel = shown_panel();
        ASSERT_NE(panel, nullptr) << "no question on screen";
        panel->get_in_children<games::emotions::WrongClickEmotion>()->object().get<ui::Button>()->click();
    }
    /// Nine right answers, each followed by the pause until the next panel.
    void answer_nine_right() {
        // The pause also follows the ninth answer, so on return the tenth panel is on screen and
        // still unanswered. The extra 0.05 s carries each wait just past the moment the panel
        // appears.
        for (int i = 0; i < 9; ++i) {
            answer_right();
            world.run_for(ManagerEmotions::kBetweenQuestions + 0.05);
        }
    }
    // Press and release each get a frame of their own, so the game sees the finger down before it
    // is gone. One tap therefore costs two frames of game time and adds one to the touch count.
    void tap(engine::Vec2 at = {20, 780}, int finger = 0) {
        world.engine().input().finger_down(finger, at);
        world.step();
        world.engine().input().finger_up(finger, at);
        world.step();
    }
    std::string text(const char* name) { return world.get<ui::Text>(name).text; }
    int get_int(const std::string& key) { return world.prefs().get_int(key); }
    std::string get_string(const std::string& key) { return world.prefs().get_string(key); }
};

TEST_F(EmotionsGame, WithoutAGuideNoVideoPlaysAndNoPanelIsEverDrawn) {
    open(0);
    // Fifteen seconds is more than three times the 4.5 s after which a first panel would come, so
    // a late start would show up too.
    world.run_for(15);
    EXPECT_EQ(manager->currentPanel, nullptr);
    EXPECT_EQ(shown_panel(), nullptr);
    EXPECT_FALSE(manager->videoFrame->active_self());
    EXPECT_FALSE(manager->videoManager->videoPlayer->is_playing());
    EXPECT_EQ(world.scene(), "Emotions");
    EXPECT_FALSE(world.prefs().has_key("EmotionsBitti"));
}

TEST_F(EmotionsGame, TheGuideVideoShowsFirstAndTheFirstPanelComesAsItIsHidden) {
    open(1);
    world.run_for(ManagerEmotions::kGuideDelay - 0.1);
    EXPECT_FALSE(manager->videoManager->videoPlayer->is_prepared());
    world.run_for(0.2);
    EXPECT_TRUE(manager->videoManager->videoPlayer->is_prepared()) << "the girl's video starts one second in";
    world.run_for(0.5);
    EXPECT_TRUE(manager->videoFrame->active_self());
    EXPECT_EQ(shown_panel(), nullptr);
    // The earlier waits add up to 0.9 + 0.2 + 0.5 = 1.6 s. This one adds 4.5 - 1 - 0.8 = 2.7 s and
    // stops at 4.3 s, just before the video is hidden; the next 0.2 s reaches the change at 4.5 s.
    world.run_for(kFirstPanelAt - ManagerEmotions::kGuideDelay - 0.8);
    EXPECT_TRUE(manager->videoFrame->active_self());
    EXPECT_EQ(shown_panel(), nullptr) << "no question while the guide speaks";
    world.run_for(0.2);
    EXPECT_FALSE(manager->videoFrame->active_self());
    ASSERT_NE(shown_panel(), nullptr);
    EXPECT_EQ(shown_panel(), manager->currentPanel->panel);
}

struct VoiceCase {
    int guide;
    bool girl_speaks;
};

// The fixture already derives from gtest's Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class PromptVoice : public EmotionsGame, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(PromptVoice, EveryPromptIsSpokenInTheChosenGuidesVoiceOnly) {
    open_at_first_question(GetParam().guide);
    for (int question = 0; question < 3; ++question) {
        const auto* panel = manager->currentPanel;
        // Each panel carries a recording for both voices. A count of exactly one for the chosen
        // voice and zero for the other also rules out a prompt that is spoken twice.
        EXPECT_EQ(panel->AudioKız->play_count(), GetParam().girl_speaks ? 1 : 0);
        EXPECT_EQ(panel->AudioErkek->play_count(), GetParam().girl_speaks ? 0 : 1);
        // If both sources held the same clip, the play counts above would say nothing about which
        // voice is heard.
        EXPECT_NE(panel->AudioKız->clip, panel->AudioErkek->clip);
        answer_right();
        world.run_for(ManagerEmotions::kBetweenQuestions + 0.05);
    }
    // The video is long hidden by now, but a player stays prepared once it was used, so this still
    // tells which of the two guides appeared.
    const bool girl_video = manager->videoManager->videoPlayer->is_prepared();
    const bool boy_video = manager->videoManager->videoPlayerBoy->is_prepared();
    EXPECT_EQ(girl_video, GetParam().girl_speaks);
    EXPECT_EQ(boy_video, !GetParam().girl_speaks);
}

INSTANTIATE_TEST_SUITE_P(Guides, PromptVoice, ::testing::Values(VoiceCase{1, true}, VoiceCase{2, false}),
                         [](const auto& info) { return info.param.guide == 1 ? "Girl" : "Boy"; });

TEST_F(EmotionsGame, TenRightAnswersFinishTheGameSetTheFlagAfterOneSecondAndLoadTheMenuFiveLater) {
    open_at_first_question();
    tap();
    tap();
    std::set<const engine::GameObject*> seen;
    for (int i = 0; i < 9; ++i) {
        // The set refuses a panel it already holds, so a repeated question fails here with its
        // number.
        EXPECT_TRUE(seen.insert(shown_panel()).second) << "a panel came twice, at question " << i + 1;
        answer_right();
        EXPECT_EQ(shown_panel(), nullptr) << "the answered panel goes at once";
        world.run_for(ManagerEmotions::kBetweenQuestions + 0.05);
    }
    EXPECT_TRUE(seen.insert(shown_panel()).second) << "the tenth panel is new too";
    // The panel on screen still counts as part of the pile: ten have been shown, but only the nine
    // answered ones are missing from it.
    EXPECT_EQ(ManagerEmotions::stacks.size(), manager->stack.size() - 9);
    tap();

    answer_right();
    EXPECT_EQ(manager->x, 10);
    EXPECT_NE(shown_panel(), nullptr) << "the tenth panel stays";
    EXPECT_EQ(get_int("EmotionsTrue1"), 10);
    EXPECT_EQ(get_string("EmotionsFinished1"), "Tamamlandi");
    EXPECT_FALSE(world.prefs().has_key("EmotionsNotFinished1"));
    // Three taps were made, two at the start and one before the last answer. The ten answers are
    // direct button clicks and add nothing.
    EXPECT_EQ(get_int("TouchCountEmotions"), 3);
    EXPECT_EQ(get_int("EmotionsTouchNumber1"), 3);
    // From the first frame: the first panel at 4.6 s, then 2 taps and nine answers 2.05 s apart.
    EXPECT_EQ(get_int("PlayTimeEmotions"), 23);
    EXPECT_EQ(get_int("EmotionsTime1"), 23);
    EXPECT_TRUE(manager->confetti->Yeah);

    // The waits of 0.95 s and 0.1 s lie on either side of the one-second mark, so the flag and the
    // end screen may come neither early nor late.
    world.run_for(0.95);
    EXPECT_FALSE(world.prefs().has_key("EmotionsBitti"));
    EXPECT_FALSE(manager->BitisEkrani->active_self());
    world.run_for(0.1);
    EXPECT_EQ(get_string("EmotionsBitti"), "done");
    EXPECT_TRUE(manager->BitisEkrani->active_self());
    EXPECT_FALSE(manager->confetti->Yeah);
    EXPECT_EQ(manager->endClaps->play_count(), 1);
    // The counter shows the number of the current question, starting at 1, and moves on with each
    // right answer, so the tenth answer leaves it at 11.
    EXPECT_EQ(text("countText"), "11");
    EXPECT_FLOAT_EQ(world.get<ui::Slider>("countSlider").value(), 11);

    // Measured from the tenth answer, this wait ends at 0.95 + 0.1 + 4.85 = 5.9 s. The menu is due
    // at 6 s, five seconds after the end screen, and the last check allows until 6.1 s.
    world.run_for(4.85);
    EXPECT_EQ(world.scene(), "Emotions");
    EXPECT_GT(manager->Balloons->get<ui::RectTransform>()->anchored_position.y, 1500.0f)
        << "the balloons rise";
    EXPECT_TRUE(world.run_until_scene("RouterEmotions", 0.2));
}

TEST_F(EmotionsGame, ARightTouchAfterTheTenthIsIgnoredSoTheEndScreenStillComes) {
    open_at_first_question();
    answer_nine_right();
    answer_right();
    world.run_for(0.5);
    // The tenth panel stays visible, so its right face can still be pressed in the second before
    // the end screen. This click must not add an eleventh answer or sound, nor disturb the pending
    // end.
    answer_right();
    EXPECT_EQ(manager->x, 10);
    EXPECT_EQ(get_int("EmotionsTrue1"), 10);
    EXPECT_EQ(manager->trueClickSound->play_count(), 10);
    world.run_for(0.6);
    EXPECT_TRUE(manager->BitisEkrani->active_self());
    EXPECT_EQ(get_string("EmotionsBitti"), "done");
    EXPECT_TRUE(world.run_until_scene("RouterEmotions", 5.1));
}

TEST_F(EmotionsGame, AWrongFaceCountsPlaysTheWrongSoundAndWobblesButChangesNothingElse) {
    open_at_first_question();
    engine::GameObject* panel = shown_panel();
    auto* wrong_face = &panel->get_in_children<games::emotions::WrongClickEmotion>()->object();
    // The resting position is read before the first click, as the wobble moves the face away from
    // it. The second click comes while the first wobble is still starting, and the face must
    // nevertheless return to exactly this place.
    const float rest = wrong_face->get<ui::RectTransform>()->anchored_position.x;
    auto* sign = wrong_face->get<presentation::WrongSign>();
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->badge->active_self());
    answer_wrong();
    answer_wrong();
    world.run_for(0.1);
    EXPECT_NE(wrong_face->get<ui::RectTransform>()->anchored_position.x, rest) << "the face wobbles";
    EXPECT_TRUE(sign->badge->active_self()) << "a red cross says it without sound";
    world.run_for(0.5);
    EXPECT_FLOAT_EQ(wrong_face->get<ui::RectTransform>()->anchored_position.x, rest) << "and comes back";
    EXPECT_TRUE(sign->badge->active_self()) << "the cross stays long enough to be seen";
    // The cross was still there 0.6 s after the clicks, when the wobble had ended. Waiting its
    // full display time from here is certain to outlast it.
    world.run_for(presentation::WrongSign::kSeconds);
    EXPECT_FALSE(sign->badge->active_self());
    EXPECT_EQ(get_int("EmotionsWrong1"), 2);
    EXPECT_EQ(world.get<records::EmotionData>("EmotionData").wrong->play_count(), 2);
    EXPECT_EQ(manager->x, 0);
    EXPECT_EQ(shown_panel(), panel) << "the panel stays";
    EXPECT_FALSE(manager->confetti->Yeah);
    EXPECT_EQ(text("countText"), "1");
}

TEST_F(EmotionsGame, ARightAnswerBringsConfettiForOneSecondAndTheNextQuestionAfterTwo) {
    open_at_first_question();
    answer_right();
    EXPECT_TRUE(manager->confetti->Yeah);
    // At 1.05 s the confetti has stopped but the two-second pause still runs, so no panel is up.
    // The following second reaches 2.05 s, just after the next question appears.
    world.run_for(1.05);
    EXPECT_FALSE(manager->confetti->Yeah);
    EXPECT_EQ(shown_panel(), nullptr);
    EXPECT_EQ(text("countText"), "2");
    world.run_for(1.0);
    EXPECT_NE(shown_panel(), nullptr);
    EXPECT_FALSE(manager->BitisEkrani->active_self());
}

struct LeaveCase {
    const char* name;
    // Zero together with right answers means no extra wait: the play is already past that time,
    // and the child leaves straight after the last answer.
    double at;          ///< seconds after the scene started
    int right_answers;  ///< given before leaving
};

class LeavingEarly : public EmotionsGame, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingEarly, RecordsTimeTouchesTheLeftMarkAndTheFlagAndLoadsTheMenuAtOnce) {
    open(1);
    tap();
    world.run_for(GetParam().right_answers > 0 ? kFirstPanelAt + 0.1 : 0);
    for (int i = 0; i < GetParam().right_answers; ++i) {
        answer_right();
        // No pause follows the last answer, so the leave begins while the game is still between
        // two questions.
        if (i + 1 < GetParam().right_answers) world.run_for(ManagerEmotions::kBetweenQuestions + 0.05);
    }
    tap();
    // The first frame counts as time zero, hence one less than the number of frames.
    const double now = (world.engine().frame_count() - 1) * TestWorld::kFrame;
    if (GetParam().at > now) world.run_for(GetParam().at - now);

    // The menu button leaves once held for a second; its press is the play's third touch.
    testing_support::hold(world, "RouterEmotionsButton");
    // The tiny addition keeps a product such as 2.9999999, which stands for three whole seconds,
    // from being cut down to 2.
    const int seconds = static_cast<int>((world.engine().frame_count() - 1) * TestWorld::kFrame + 1e-6);
    EXPECT_EQ(get_string("EmotionsNotFinished1"), "TerkEtti");
    EXPECT_EQ(get_int("EmotionsTime1"), seconds);
    EXPECT_EQ(get_int("PlayTimeEmotions"), seconds);
    EXPECT_EQ(get_int("EmotionsTouchNumber1"), 3);
    EXPECT_EQ(get_int("TouchCountEmotions"), 3);
    EXPECT_EQ(get_string("EmotionsBitti"), "done");
    EXPECT_EQ(get_int("EmotionsTrue1"), GetParam().right_answers);
    EXPECT_FALSE(world.prefs().has_key("EmotionsFinished1"));
    // The load asked for by the button takes effect in the next frame, which is why the records
    // can be checked before this step.
    world.step();
    EXPECT_EQ(world.scene(), "RouterEmotions");
}

// The times give the start of the press, and the button must then be held for a second. A press at
// 0.5 s is thus confirmed at about 1.5 s, when the guide video has already begun.
INSTANTIATE_TEST_SUITE_P(AtAnyTime, LeavingEarly,
                         ::testing::Values(LeaveCase{"BeforeTheGuide", 0.5, 0},
                                           LeaveCase{"DuringTheGuideVideo", 2.5, 0},
                                           LeaveCase{"AtTheFirstQuestion", 6.0, 0},
                                           LeaveCase{"BetweenQuestions", 0, 1},
                                           LeaveCase{"AfterFourAnswers", 0, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmotionsGame, ElapsedTimeIsWholeSecondsTruncated) {
    open(0);
    world.run_for(8.9);
    testing_support::hold(world, "RouterEmotionsButton");  // confirmed at 9.9 s
    // Rounding 9.9 would give 10, so the expected 9 proves that the fraction is dropped.
    EXPECT_EQ(get_int("EmotionsTime1"), 9);
}

TEST_F(EmotionsGame, TwoFingersLandingInOneFrameCountTwoAndASecondFingerLaterNothing) {
    open(0);
    auto& input = world.engine().input();
    input.finger_down(0, {100, 700});
    input.finger_down(1, {300, 700});
    // Both fingers are put down before the step, so the game sees them arrive in the same frame
    // and adds the number of fingers down, which is two.
    world.step();
    EXPECT_EQ(manager->touchCounter, 2);
    EXPECT_EQ(text("touchText"), "2");
    world.step(5);
    EXPECT_EQ(manager->touchCounter, 2) << "fingers that stay count once";
    input.finger_up(0, {100, 700});
    input.finger_up(1, {300, 700});
    world.step();

    input.finger_down(0, {100, 700});
    world.step();
    input.finger_down(1, {300, 700});
    world.step();
    // Only the landing of the first finger is counted, with one finger down at that moment: 2 + 1
    // = 3. The tap further down starts from an empty screen again and makes it 4.
    EXPECT_EQ(manager->touchCounter, 3) << "a second finger added while the first stays adds nothing";
    input.finger_up(0, {100, 700});
    input.finger_up(1, {300, 700});
    world.step();
    tap();
    EXPECT_EQ(manager->touchCounter, 4);
    EXPECT_EQ(text("touchText"), "4");
}

TEST_F(EmotionsGame, EveryVisitOfTheSceneStartsWithAllPanels) {
    open_at_first_question();
    for (int i = 0; i < 3; ++i) {
        answer_right();
        world.run_for(ManagerEmotions::kBetweenQuestions + 0.05);
    }
    // The pile is a static member and outlives the scene, so after three answers it would stay
    // three panels short unless the next visit fills it again.
    EXPECT_EQ(ManagerEmotions::stacks.size(), manager->stack.size() - 3);
    testing_support::hold(world, "RouterEmotionsButton");
    ASSERT_TRUE(world.run_until_scene("RouterEmotions", 0.1));
    world.load("Emotions");
    manager = &world.get<ManagerEmotions>("ManagerEmotions");
    world.step();
    // A full play needs ten different panels, so a smaller stack could not supply the tenth
    // question.
    EXPECT_GE(manager->stack.size(), 10u);
    EXPECT_EQ(ManagerEmotions::stacks.size(), manager->stack.size());
    EXPECT_EQ(manager->x, 0);
    EXPECT_EQ(text("countText"), "1");
}

TEST_F(EmotionsGame, TheHelpPanelOpensAndClosesWithItsButtons) {
    open(0);
    EXPECT_FALSE(manager->homePanel->active_self());
    world.get<ui::Button>("HomePanelOpen").click();
    EXPECT_TRUE(manager->homePanel->active_self());
    world.get<ui::Button>("HomePanelClose").click();
    EXPECT_FALSE(manager->homePanel->active_self());
}

}  // namespace
