// The audio output opens after the first frame: what a scene asks for before then waits
// for it and is heard, and an output that never opens skips it in one logged line.
#include "platform/audio/DeferredAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/Log.h"

namespace {

/// An output that records what it was asked to play; each play is playing until stopped.
class RecordingOutput final : public engine::AudioDevice {
public:
    // This state lives outside the output because attach() takes the output over through a
    // unique_ptr; the test can still read what was played once it no longer holds the object.
    struct Shared {
        std::vector<std::string> played;
        std::vector<int> playing;
        bool paused = false;
    };
    explicit RecordingOutput(Shared& shared) : shared_(shared) {}
    int play(const std::string& clip, bool, float) override {
        shared_.played.push_back(clip);
        // The handle is the index of the play: the first play gives 0, the second 1. A stop
        // shortens playing but not played, so a handle is not given out twice.
        const int handle = static_cast<int>(shared_.played.size()) - 1;
        shared_.playing.push_back(handle);
        return handle;
    }
    // Erasing a handle that is not in the list does nothing, so a repeated stop is harmless here.
    void stop(int handle) override { std::erase(shared_.playing, handle); }
    bool is_playing(int handle) const override {
        return std::find(shared_.playing.begin(), shared_.playing.end(), handle) != shared_.playing.end();
    }
    void set_paused(bool paused) override { shared_.paused = paused; }

private:
    Shared& shared_;
};

class DeferredAudioTest : public ::testing::Test {
protected:
    DeferredAudioTest() { log.set_echo(engine::Log::Echo::Off); }
    void attach_output() { audio.attach(std::make_unique<RecordingOutput>(output)); }

    // The log stands before audio because members are built in order and audio takes a reference
    // to it.
    engine::Log log;
    engine::DeferredAudio audio{log};
    RecordingOutput::Shared output;
};

TEST_F(DeferredAudioTest, AVoiceAskedForBeforeTheOutputOpensIsPlayedWhenItOpens) {
    // No output exists yet, so this handle comes from DeferredAudio itself and has to be matched
    // later to the one the output returns.
    const int voice = audio.play("voices/hello.ogg", false, 1);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(audio.is_playing(voice)) << "a waiting clip counts as playing, so nobody asks for it again";
    attach_output();
    EXPECT_EQ(output.played, std::vector<std::string>{"voices/hello.ogg"});
    EXPECT_TRUE(audio.is_playing(voice)) << "its first handle follows the started clip";
    audio.stop(voice);
    EXPECT_FALSE(audio.is_playing(voice));
    EXPECT_TRUE(output.playing.empty()) << "a stop reaches the clip that the output plays";
    EXPECT_TRUE(
        log.contains("audio: voices/hello.ogg, asked for before the audio output opened, starts now"));
}

TEST_F(DeferredAudioTest, AClipStoppedWhileItWaitsIsNeverPlayed) {
    const int first = audio.play("voices/first.ogg", false, 1);
    audio.stop(first);  // a second voice took its place, as Sound does for voices
    audio.play("voices/second.ogg", false, 1);
    EXPECT_FALSE(audio.is_playing(first));
    attach_output();
    EXPECT_EQ(output.played, std::vector<std::string>{"voices/second.ogg"});
}

TEST_F(DeferredAudioTest, ABackgroundPauseBeforeTheOpenHoldsTheWaitingClips) {
    audio.play("sounds/click.ogg", false, 1);
    // The pause comes when there is no output to receive it, so it must be remembered and handed
    // over at attach().
    audio.set_paused(true);
    attach_output();
    EXPECT_TRUE(output.paused) << "the clips must not sound while the game is in the background";
    audio.set_paused(false);
    EXPECT_FALSE(output.paused);
}

TEST_F(DeferredAudioTest, WithoutAnOutputTheWaitingClipsAreSkippedInOneLine) {
    const int voice = audio.play("voices/hello.ogg", false, 1);
    audio.play("sounds/click.ogg", true, 1);
    // A null output means that opening failed. That ends the waiting: both clips are dropped, and
    // is_playing() turns false for a handle that was valid until now.
    audio.attach(nullptr);
    EXPECT_FALSE(audio.is_playing(voice));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "audio: 2 clip(s) asked for before the audio output could open are skipped: voices/hello.ogg, "
              "sounds/click.ogg");
    // The value -1 is the handle of a play that did not happen, while a waiting clip gets one from
    // 0 up.
    EXPECT_EQ(audio.play("voices/later.ogg", false, 1), -1) << "later plays are silent, and say so";
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(DeferredAudioTest, OnceOpenPlaysGoStraightToTheOutput) {
    attach_output();
    const int click = audio.play("sounds/click.ogg", false, 1);
    EXPECT_EQ(output.played, std::vector<std::string>{"sounds/click.ogg"});
    EXPECT_TRUE(audio.is_playing(click));
    audio.stop(click);
    EXPECT_FALSE(audio.is_playing(click));
    // The "starts now" line is for clips that had to wait; a direct play logs nothing.
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
