#include <gtest/gtest.h>

#include <string>

#include "games/emotions/Emotion_True.h"
#include "games/emotions/ManagerEmotions.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Assets.h"
#include "platform/ui/Button.h"
#include "support/GameTimeAudio.h"
#include "support/TestWorld.h"

using games::emotions::ManagerEmotions;
using testing_support::GameTimeAudio;
using testing_support::TestWorld;
using testing_support::voices_heard_together;

namespace {

TEST(GameTimeAudio, KnowsHowLongEachVoiceLasts) {
    EXPECT_NEAR(testing_support::ogg_seconds(engine::asset_path("voices/girl_clicked.ogg")), 4.69, 0.01);
    EXPECT_NEAR(testing_support::ogg_seconds(engine::asset_path("voices/praise_aferin.ogg")), 0.92, 0.01);
    EXPECT_EQ(testing_support::ogg_seconds(engine::asset_path("voices/no_such_file.ogg")), 0);
}

/// A world whose sounds play in game time, checked after every frame for two voices at
/// once; the first such moment is kept.
struct OneVoice : ::testing::Test {
    TestWorld world;
    GameTimeAudio audio{world.engine()};
    std::string together;

    void frames_for(double seconds) {
        const double until = world.engine().time() + seconds;
        while (world.engine().time() < until) {
            world.step();
            if (together.empty()) together = voices_heard_together(audio.heard(), world.engine().time());
        }
    }
};

struct ChoiceMoment {
    double after_consent;
};

struct GuideChoice : OneVoice, ::testing::WithParamInterface<ChoiceMoment> {};

TEST_P(GuideChoice, TheAnswerToTheChoiceIsTheOnlyVoiceWhileTheGuideVideoShows) {
    world.load("Entry");
    world.step();
    world.get<ui::Button>("PolicyAccepted").click();
    frames_for(GetParam().after_consent);
    world.get<ui::Button>("GirlClicked").click();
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
    world.prefs().set_int("Session", 1);
    world.prefs().set_int("Guide", 2);
    world.load("Emotions");
    auto& manager = world.get<ManagerEmotions>("ManagerEmotions");
    frames_for(ManagerEmotions::kGuideDelay + ManagerEmotions::kGuideShown + 0.05);
    for (int answered = 0; answered < ManagerEmotions::kAnswersToWin; ++answered) {
        ASSERT_NE(manager.currentPanel, nullptr);
        frames_for(GetParam().seconds_after_question);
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

}  // namespace
