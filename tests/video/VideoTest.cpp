/*
 * Plays real clips in a test world and checks preparation, timing, looping, restarting and files
 * that cannot be opened. The fixture loads a scene with one Video, and the tests step the world by
 * fixed frames. Progress is read from the texture's version, which rises by one with each picture
 * shown, the first included, and from the play position. Preparing needs a world step to finish,
 * so the tests step before expecting pixels.
 */
#include "platform/video/Video.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Scene.h"
#include "support/TestWorld.h"

namespace {

using engine::Video;

constexpr float kFrame = 1.0f / 60;
// The generated guide clips: 480 x 480, 25 frames a second, 4 seconds.
constexpr int kClipFrames = 100;

class VideoTest : public ::testing::Test {
protected:
    // The builder copies clip because the parameter is gone once load returns. Every call points
    // video at the newly loaded scene's component, so earlier pointers must not be kept.
    void load(std::string clip) {
        world.add_scene("VideoStage",
                        [clip](engine::Scene& scene) { scene.create("Guide").add<Video>(clip); });
        world.load("VideoStage");
        video = &world.get<Video>("Guide");
    }
    // Leaves the first picture shown, at version 1 after a fresh load, with playback started but
    // no playing time passed. It returns void because the ASSERT macros require that.
    void prepared_and_playing() {
        video->prepare();
        world.step();
        ASSERT_TRUE(video->is_prepared());
        video->play();
    }
    /// New frames shown while running `seconds` of frames of kFrame.
    std::uint64_t frames_shown_during(double seconds) {
        const auto before = video->texture().version();
        world.run_for(seconds, kFrame);
        return video->texture().version() - before;
    }

    testing_support::TestWorld world{1, false};
    Video* video = nullptr;
};

TEST_F(VideoTest, PreparingTakesOneFrame) {
    load("guides/girl.webm");
    video->prepare();
    EXPECT_FALSE(video->is_prepared());
    EXPECT_EQ(video->texture().rgba(), nullptr);
    world.step();
    EXPECT_TRUE(video->is_prepared());
    EXPECT_EQ(video->texture().width(), 480);
    EXPECT_EQ(video->texture().height(), 480);
    EXPECT_EQ(video->texture().version(), 1u);

    video->prepare();  // the routines ask every time they start
    world.step(3);
    EXPECT_TRUE(video->is_prepared());
    EXPECT_EQ(video->texture().version(), 1u);
    EXPECT_FALSE(video->is_playing());
}

TEST_F(VideoTest, TheFirstFrameHasRealOpaquePixels) {
    load("guides/boy.webm");
    prepared_and_playing();
    const auto& texture = video->texture();
    ASSERT_NE(texture.rgba(), nullptr);
    const std::uint8_t* pixels = texture.rgba();
    // Widened before multiplying, so the product is computed as size_t. Each pixel is four bytes,
    // with alpha at offset 3.
    const std::size_t count = static_cast<std::size_t>(texture.width()) * texture.height();
    bool all_opaque = true;
    // Starting at the opposite extremes makes the first pixel replace both values.
    std::uint8_t brightest = 0, darkest = 255;
    for (std::size_t i = 0; i < count; ++i) {
        all_opaque = all_opaque && pixels[i * 4 + 3] == 255;
        brightest = std::max({brightest, pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]});
        darkest = std::min({darkest, pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]});
    }
    EXPECT_TRUE(all_opaque);
    EXPECT_GT(brightest - darkest, 100) << "a drawn character, not a flat picture";
}

TEST_F(VideoTest, PlayingFollowsGameTimeAtTheClipsFrameRate) {
    struct Case {
        float time_scale;
        int low, high;
    };
    // One second at 25 pictures a second gives about 25 at full speed and 12.5 at half speed,
    // hence 12 or 13.
    for (Case c : {Case{1.0f, 24, 26}, Case{0.5f, 12, 13}}) {
        load("guides/girl.webm");
        world.engine().time_scale = c.time_scale;
        prepared_and_playing();
        const auto shown = frames_shown_during(1.0);
        EXPECT_GE(shown, static_cast<std::uint64_t>(c.low)) << "time scale " << c.time_scale;
        EXPECT_LE(shown, static_cast<std::uint64_t>(c.high)) << "time scale " << c.time_scale;
        EXPECT_NEAR(video->play_position(), c.time_scale, 0.02);
        EXPECT_TRUE(video->is_playing());
    }
}

TEST_F(VideoTest, StopsOnItsLastFrameAtTheEnd) {
    load("guides/girl.webm");
    prepared_and_playing();
    // 3.9 seconds is just short of the clip's 4; the next 0.2 carries it past the end.
    world.run_for(3.9, kFrame);
    EXPECT_TRUE(video->is_playing());
    world.run_for(0.2, kFrame);
    EXPECT_FALSE(video->is_playing());
    // At 60 updates a second every one of the clip's frames was shown once.
    EXPECT_EQ(video->texture().version(), static_cast<std::uint64_t>(kClipFrames));
    // Running on after the end must add no picture and must keep the last one available.
    world.run_for(0.5, kFrame);
    EXPECT_EQ(video->texture().version(), static_cast<std::uint64_t>(kClipFrames));
    EXPECT_NE(video->texture().rgba(), nullptr);
}

TEST_F(VideoTest, ALoopingVideoStartsAgain) {
    load("guides/girl.webm");
    video->loop = true;
    prepared_and_playing();
    world.run_for(5.0, kFrame);
    EXPECT_TRUE(video->is_playing());
    // A full pass of 100 pictures plus one second of the next, about 25, with one allowed for
    // rounding.
    EXPECT_GE(video->texture().version(), static_cast<std::uint64_t>(kClipFrames + 24));
    EXPECT_NEAR(video->play_position(), 1.0, 0.05);
}

TEST_F(VideoTest, PlayingAgainStartsFromTheFirstFrame) {
    load("guides/girl.webm");
    prepared_and_playing();
    world.run_for(2.0, kFrame);
    const auto before = video->texture().version();
    video->play();
    // No step lies between play and this check: restarting shows the first picture at once, which
    // accounts for the extra version.
    EXPECT_EQ(video->texture().version(), before + 1);
    EXPECT_EQ(video->play_position(), 0.0);
    world.run_for(4.2, kFrame);
    EXPECT_FALSE(video->is_playing());
    // The restarted pass adds exactly 100 in total, counting the picture shown by play itself.
    EXPECT_EQ(video->texture().version(), before + kClipFrames);
}

TEST_F(VideoTest, PlayWithoutPrepareStartsOnceTheFirstFrameIsThere) {
    load("guides/boy.webm");
    video->play();
    // A play request counts as playing even while the clip is still unprepared.
    EXPECT_TRUE(video->is_playing());
    EXPECT_FALSE(video->is_prepared());
    world.step();
    EXPECT_TRUE(video->is_prepared());
    EXPECT_GE(frames_shown_during(1.0), 24u);
}

TEST_F(VideoTest, ALongFrameShowsOnlyTheFrameDueNow) {
    load("guides/girl.webm");
    prepared_and_playing();
    world.step(1, 0.5f);  // 12 or 13 frames fall due at once
    // Version 1 was the first picture; the skipped ones are not counted, so the long step adds
    // just one.
    EXPECT_EQ(video->texture().version(), 2u);
    EXPECT_NEAR(video->play_position(), 0.5, 1e-6);
}

TEST_F(VideoTest, AMissingClipIsLoggedOnceAndStaysUnprepared) {
    load("guides/nobody.webm");
    video->prepare();
    world.step(2);
    video->prepare();
    video->play();
    world.step(2);
    EXPECT_FALSE(video->is_prepared());
    EXPECT_FALSE(video->is_playing());
    EXPECT_EQ(video->texture().rgba(), nullptr);
    int lines = 0;
    // Only the start and end of the message are compared; the reason between them is left open.
    // The count shows that asking again, by prepare or play, does not log the failure twice.
    for (const auto& line : world.log().lines())
        if (line.starts_with("video: cannot open guides/nobody.webm: cannot open the file: ")) {
            ++lines;
            EXPECT_TRUE(line.ends_with("; it stays unprepared")) << line;
        }
    EXPECT_EQ(lines, 1);
}

TEST_F(VideoTest, AFileThatIsNoVideoIsRefused) {
    load("sounds/click.ogg");  // a real file, but sound only
    video->prepare();
    world.step();
    EXPECT_FALSE(video->is_prepared());
    EXPECT_TRUE(world.log().contains("video: cannot open sounds/click.ogg: no video stream"));
}

}  // namespace
