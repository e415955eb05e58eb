/*
 * Runs the guide video routines by name in a small hand-built scene and checks when the frame
 * appears and which video and voice play. The girl's and the boy's routine share one frame and one
 * image but have their own video and sound, so the tests also check that the other pair stays
 * untouched. A video that isn't prepared costs a half-second wait, while a prepared one shows at
 * once.
 */
#include <gtest/gtest.h>

#include "platform/audio/Sound.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/Video.h"
#include "presentation/VideoManager.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

struct GuideVideos : ::testing::Test {
    TestWorld world;
    presentation::VideoManager* manager = nullptr;

    void SetUp() override {
        // The scene owns the objects; the fixture keeps only a plain pointer to the manager, which
        // is set when this builder runs, so tests may use it only after the load below.
        world.add_scene("Guides", [this](engine::Scene& scene) {
            auto& canvas = scene.create("Canvas");
            canvas.add<ui::Canvas>();
            auto& frame = scene.create("videoFrame", {}, &canvas.transform());
            frame.add<ui::RectTransform>();
            auto& raw = scene.create("RawImage", {}, &frame.transform());
            raw.add<ui::RectTransform>();
            auto& media = scene.create("Media");
            manager = &scene.create("VideoManager").add<presentation::VideoManager>();
            manager->rawImage = &raw.add<ui::RawImage>();
            manager->videoFrame = &frame;
            manager->videoPlayer = &media.add<engine::Video>("guides/girl.webm");
            manager->videoPlayerBoy = &media.add<engine::Video>("guides/boy.webm");
            manager->audioSource = &media.add<engine::Sound>("voices/girl_guide.ogg");
            manager->audioSourceBoy = &media.add<engine::Sound>("voices/boy_guide.ogg");
            // The frame starts hidden, so a later visible frame can only come from a routine.
            frame.set_active(false);
        });
        world.load("Guides");
        world.step();
    }
    bool frame_shown() const { return manager->videoFrame->active_self(); }
};

TEST_F(GuideVideos, AVideoNotPreparedAtOnceIsShownAfterExactlyOneHalfSecondWait) {
    manager->start_routine("PlayVideo");
    EXPECT_FALSE(frame_shown());
    // The two runs bracket the half second: hidden at 0.45, shown at 0.45 + 0.07 = 0.52. Showing
    // the frame as soon as preparation ends would fail the first check.
    world.run_for(0.45);
    EXPECT_FALSE(frame_shown()) << "still waiting, although preparing took one frame";
    world.run_for(0.07);
    EXPECT_TRUE(frame_shown());
    EXPECT_TRUE(manager->videoPlayer->is_playing());
    EXPECT_EQ(manager->audioSource->play_count(), 1);
    EXPECT_EQ(manager->videoPlayerBoy->is_prepared(), false);
    EXPECT_EQ(manager->audioSourceBoy->play_count(), 0);
}

TEST_F(GuideVideos, APreparedVideoIsShownInTheFrameOfTheStartAndRestartsEachTime) {
    manager->start_routine("PlayVideo");
    world.run_for(1);
    manager->videoFrame->set_active(false);
    EXPECT_EQ(manager->audioSource->stop_count(), 0) << "hiding the frame does not stop the voice";
    // No step is run between this call and the checks, so the routine must reach the showing and
    // the playback within the call itself.
    manager->start_routine("PlayVideo");
    EXPECT_TRUE(frame_shown()) << "no wait for a prepared video";
    EXPECT_EQ(manager->audioSource->play_count(), 2);
    // The first playback had run for about half a second by now, so a position under 0.05 proves a
    // restart rather than a resume.
    EXPECT_LT(manager->videoPlayer->play_position(), 0.05) << "played again from the start";
}

TEST_F(GuideVideos, TheBoyRoutineUsesTheBoysVideoAndVoiceOnTheSameFrameAndImage) {
    manager->start_routine("PlayVideoBoy");
    world.run_for(0.6);
    EXPECT_TRUE(frame_shown());
    EXPECT_TRUE(manager->videoPlayerBoy->is_playing());
    EXPECT_EQ(manager->audioSourceBoy->play_count(), 1);
    EXPECT_FALSE(manager->videoPlayer->is_prepared());
    EXPECT_EQ(manager->audioSource->play_count(), 0);
}

}  // namespace
