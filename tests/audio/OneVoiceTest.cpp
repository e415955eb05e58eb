/*
 * Plays scenes frame by frame with sounds that last as long in game time as their clips do, and
 * checks that two voices are not heard at the same moment. The OneVoice fixture steps the world
 * and keeps the first overlap as text in together, which each test expects to be empty at the end.
 * Parameter tables vary when the player acts, since an overlap may depend on the pace. The
 * throwing test has another world as its base, so it repeats the same check in its own frame().
 */
#include <gtest/gtest.h>

#include <string>

#include "games/emotions/Emotion_True.h"
#include "games/emotions/ManagerEmotions.h"
#include "games/throwing/ThrowingWorld.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Assets.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "presentation/SpokenHint.h"
#include "support/GameTimeAudio.h"
#include "support/TestWorld.h"
#include "support/Gestures.h"

using games::emotions::ManagerEmotions;
using games::throwing::throw360;
using testing_support::GameTimeAudio;
using testing_support::TestWorld;
using testing_support::voices_heard_together;

namespace {

TEST(Voices, AVoiceThatStartsStopsTheOthersButNeitherASoundNorASilentVoiceDoes) {
    TestWorld world;
    GameTimeAudio audio{world.engine()};
    // The scene builder fills these pointers, so they are used only after the scene is loaded.
    engine::Sound *greeting = nullptr, *prompt = nullptr, *muted = nullptr, *chime = nullptr;
    world.add_scene("Talk", [&](engine::Scene& scene) {
        auto& speaker = scene.create("Speaker");
        greeting = &speaker.add<engine::Sound>("voices/girl_guide.ogg");
        prompt = &speaker.add<engine::Sound>("voices/emotions/girl_mutlu.ogg");
        muted = &speaker.add<engine::Sound>("voices/boy_guide.ogg");
        // Volume 0 makes this a silent voice, which must not cut off one that can be heard.
        muted->volume = 0;
        chime = &speaker.add<engine::Sound>("sounds/right.ogg");
    });
    world.load("Talk");
    greeting->play();
    world.step();
    chime->play();
    muted->play();
    world.step();
    EXPECT_TRUE(greeting->is_playing()) << "a sound and a silent voice leave the voice alone";
    EXPECT_TRUE(chime->is_playing());
    prompt->play();
    world.step();
    EXPECT_FALSE(greeting->is_playing());
    EXPECT_TRUE(prompt->is_playing());
    EXPECT_TRUE(chime->is_playing()) << "sounds are not voices";
}

TEST(GameTimeAudio, KnowsHowLongEachVoiceLasts) {
    EXPECT_NEAR(testing_support::ogg_seconds(engine::asset_path("voices/girl_clicked.ogg")), 4.69, 0.01);
    EXPECT_NEAR(testing_support::ogg_seconds(engine::asset_path("voices/praise_aferin.ogg")), 0.92, 0.01);
    // A file that cannot be found counts as 0 seconds long instead of failing.
    EXPECT_EQ(testing_support::ogg_seconds(engine::asset_path("voices/no_such_file.ogg")), 0);
}

/// A world whose sounds play in game time, checked after every frame for two voices at
/// once; the first such moment is kept.
struct OneVoice : ::testing::Test {
    TestWorld world;
    // The audio is built on the engine of world, so it must be declared after it.
    GameTimeAudio audio{world.engine()};
    std::string together;

    // Steps whole frames until the time is reached, so it can overshoot by part of a frame.
    // Callers add a small margin such as 0.05 s when something must already have happened.
    void frames_for(double seconds) {
        const double until = world.engine().time() + seconds;
        while (world.engine().time() < until) {
            world.step();
            // The check runs after every frame because an overlap can be over long before the test
            // ends. Only the first is kept, so the failure message names where it began.
            if (together.empty()) together = voices_heard_together(audio.heard(), world.engine().time());
        }
    }
};

struct ChoiceMoment {
    // Seconds of game time between the answered gate and the tap on the girl, so the tap falls at
    // different points of whatever is being said by then.
    double after_consent;
};

struct GuideChoice : OneVoice, ::testing::WithParamInterface<ChoiceMoment> {};

TEST_P(GuideChoice, TheAnswerToTheChoiceIsTheOnlyVoiceWhileTheGuideVideoShows) {
    world.load("Entry");
    world.step();
    world.get<ui::Button>("PolicyAccepted").click();
    testing_support::answer_gate(world);
    frames_for(GetParam().after_consent);
    world.get<ui::Button>("GirlClicked").click();
    // The frames after the click are checked too, so a voice that starts late is caught. The guide
    // must still show at the end, or the test would not have covered the time it is on screen.
    frames_for(8);
    EXPECT_EQ(together, "");
    EXPECT_TRUE(world.engine().find("videoFrame")->active_self()) << "the guide still shows";
}

INSTANTIATE_TEST_SUITE_P(Moments, GuideChoice,
                         ::testing::Values(ChoiceMoment{0.2}, ChoiceMoment{0.6}, ChoiceMoment{3}));

struct AnswerPace {
    double seconds_after_question;
};

struct EmotionsPrompts : OneVoice, ::testing::WithParamInterface<AnswerPace> {};

TEST_P(EmotionsPrompts, NeverOverlapTheGreetingOrEachOtherWhateverThePaceOfTheAnswers) {
    // The preferences are set before the load so that the scene starts with a session and a guide
    // chosen.
    world.prefs().set_int("Session", 1);
    world.prefs().set_int("Guide", 2);
    world.load("Emotions");
    auto& manager = world.get<ManagerEmotions>("ManagerEmotions");
    // The extra 0.05 s carries the clock just past the guide, when the first question must be
    // open.
    frames_for(ManagerEmotions::kGuideDelay + ManagerEmotions::kGuideShown + 0.05);
    for (int answered = 0; answered < ManagerEmotions::kAnswersToWin; ++answered) {
        ASSERT_NE(manager.currentPanel, nullptr);
        frames_for(GetParam().seconds_after_question);
        // The panel is looked up again in each round because currentPanel changes with the
        // question. The click goes to the answer that carries Emotion_True, so kAnswersToWin
        // rounds are enough.
        manager.currentPanel->panel->get_in_children<games::emotions::Emotion_True>()
            ->object()
            .get<ui::Button>()
            ->click();
        frames_for(ManagerEmotions::kBetweenQuestions + 0.05);
    }
    EXPECT_EQ(together, "");
}

INSTANTIATE_TEST_SUITE_P(Paces, EmotionsPrompts,
                         ::testing::Values(AnswerPace{0.3}, AnswerPace{1}, AnswerPace{2.5}, AnswerPace{6}));

struct HintCase {
    int guide;
    const char* heard;  ///< the clip of the hint, or "" for none
};

struct Hint : OneVoice, ::testing::WithParamInterface<HintCase> {
    presentation::SpokenHint* hint = nullptr;

    void open() {
        world.prefs().set_int("Session", 1);
        world.prefs().set_int("Guide", GetParam().guide);
        world.load("Match");
        hint = &world.get<presentation::SpokenHint>("SpokenHint");
        world.step();
    }
    // Adds up both guides' plays, so a hint in the wrong voice is counted as well; the clip name
    // tells them apart.
    int said() { return hint->girl->play_count() + hint->boy->play_count(); }
    // Finger down and finger up get a frame each, so the game sees a press and then a release.
    void tap() {
        world.engine().input().finger_down(0, {5, 400});
        world.step();
        world.engine().input().finger_up(0, {5, 400});
        world.step();
    }
};

TEST_P(Hint, IsSaidInTheGuidesVoiceAfterTheGreetingAndAgainAfterAPauseWithoutATouch) {
    open();
    // Stops 0.1 s before the hint is due; the next 0.2 s end 0.1 s after it. The hint must
    // therefore start within that narrow window.
    frames_for(hint->first_after - 0.1);
    EXPECT_EQ(said(), 0) << "not over the greeting";
    frames_for(0.2);
    const bool speaks = *GetParam().heard != '\0';
    EXPECT_EQ(said(), speaks ? 1 : 0);
    if (speaks) {
        ASSERT_EQ(audio.heard().size(), 1u);
        EXPECT_EQ(audio.heard().front(), GetParam().heard);
    }
    // A child who keeps moving hears it no more; one who stops, again.
    for (int i = 0; i < 10; ++i) {
        // Ten rounds last twice again_after in total, but each gap between taps is only a fifth of
        // it. A hint that ignored the touches would be said again here.
        frames_for(hint->again_after / 5);
        tap();
    }
    EXPECT_EQ(said(), speaks ? 1 : 0);
    frames_for(hint->again_after + 0.1);
    EXPECT_EQ(said(), speaks ? 2 : 0);
    EXPECT_EQ(together, "");
}

INSTANTIATE_TEST_SUITE_P(Guides, Hint,
                         ::testing::Values(HintCase{1, "voices/girl_hint_shapes.ogg"},
                                           HintCase{2, "voices/boy_hint_shapes.ogg"}, HintCase{0, ""}));

/// A whole Throwing play, the throw button pressed every 0.3 s, heard in game time.
struct ThrowingVoices : ::testing::Test, ThrowingWorld {
    GameTimeAudio audio{world.engine()};
    ui::EventSystem events;
    std::string together;
    std::vector<std::string> praise_heard;

    ThrowingVoices() { world.engine().add_subsystem(&events); }
    // The events member is destroyed before the base that holds the world, so the engine must let
    // go of it first or it would keep a dangling pointer.
    ~ThrowingVoices() override { world.engine().remove_subsystem(&events); }

    void frame() {
        world.step();
        const auto heard = audio.heard();
        if (together.empty()) together = voices_heard_together(heard, world.engine().time());
        // A clip is heard over many frames but noted once, because it is added only when it
        // differs from the last one noted.
        for (const std::string& clip : heard)
            if (clip.find("praise") != std::string::npos &&
                (praise_heard.empty() || praise_heard.back() != clip))
                praise_heard.push_back(clip);
    }
};

TEST_F(ThrowingVoices, TheBoyGuidesHintAndPraiseNeverSpeakOverEachOther) {
    open(2);
    const auto placed = ui::place(game->Throw->object(), world.engine().input().screen_size());
    ASSERT_TRUE(placed);
    const engine::Vec2 button = placed->pixels.center();
    // The limit of 240 s of game time ends the loop if the hits never come; the check on positive
    // below then fails.
    for (int frame_count = 0; game->positive < throw360::kRightHitsToWin && world.engine().time() < 240;
         ++frame_count) {
        // The finger goes down on frames 0, 18, 36 and up on the frame after each. At 60 frames a
        // second, 18 frames are 0.3 s.
        if (frame_count % 18 == 0) world.engine().input().finger_down(0, button);
        if (frame_count % 18 == 1) world.engine().input().finger_up(0, button);
        frame();
    }
    EXPECT_EQ(game->positive, throw360::kRightHitsToWin);
    EXPECT_EQ(together, "");
    ASSERT_FALSE(praise_heard.empty());
    // rfind() with position 0 can match only at the start, so this tests for a prefix.
    for (const std::string& clip : praise_heard) EXPECT_EQ(clip.rfind("voices/boy_praise_", 0), 0u) << clip;
}

}  // namespace
