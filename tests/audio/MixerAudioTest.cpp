/*
 * Tests the real mixer device with real clips, in real time. A play returns a handle of 0 or more,
 * or -1 for a clip that cannot be loaded, and the tests use that handle to ask about the sound and
 * to stop it. The fixture opens a new device for each test on SDL's dummy driver, with the log's
 * echo off, and each test first makes sure that the device exists. The last test covers a start
 * without a usable driver.
 */
#include "platform/audio/MixerAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/services/Log.h"

namespace {

using namespace std::chrono_literals;

class MixerAudioTest : public ::testing::Test {
protected:
    MixerAudioTest() {
        // Headless: the dummy driver consumes the sound in real time without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log.set_echo(engine::Log::Echo::Off);
        device = engine::open_mixer_audio(log);
    }
    // The component test registers the device as a plain pointer. It is cleared here, before the
    // members are destroyed, so that no registered pointer outlives the device.
    ~MixerAudioTest() override { engine::set_audio_device(nullptr); }

    int lines_with(std::string_view fragment) const {
        return static_cast<int>(
            std::count_if(log.lines().begin(), log.lines().end(),
                          [&](const std::string& l) { return l.find(fragment) != l.npos; }));
    }
    /// Waits in real time until the handle has stopped playing, at most `limit`.
    bool ends_within(int handle, std::chrono::milliseconds limit) const {
        // The steady clock cannot be set back or forward, so a change of the system time does not
        // alter the limit.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (device->is_playing(handle))
            if (std::chrono::steady_clock::now() > until)
                return false;
            else
                std::this_thread::sleep_for(5ms);
        return true;
    }

    // Declared before the device, and so destroyed after it, because the device is opened with
    // this log.
    engine::Log log;
    std::unique_ptr<engine::AudioDevice> device;
};

TEST_F(MixerAudioTest, PlaysAClipUntilItsEnd) {
    ASSERT_NE(device, nullptr) << (log.lines().empty() ? "" : log.lines().back());
    const int handle = device->play("sounds/click.ogg", false, 0.8f);  // 0.09 s long
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(device->is_playing(handle));
    // The limit only stops a clip that never ends; a loaded machine may play it late.
    EXPECT_TRUE(ends_within(handle, 60000ms));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MixerAudioTest, ALoopPlaysOnUntilStopped) {
    ASSERT_NE(device, nullptr);
    const int handle = device->play("sounds/click.ogg", true, 1);
    // 300 ms is more than three lengths of the 0.09 s clip, so only a repeating sound can still be
    // playing.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(device->is_playing(handle));
    device->stop(handle);
    EXPECT_FALSE(device->is_playing(handle));
}

TEST_F(MixerAudioTest, AMissingClipIsLoggedOnceAndStaysSilent) {
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->play("sounds/missing.ogg", false, 1), -1);
    EXPECT_EQ(device->play("sounds/missing.ogg", true, 1), -1);
    // Two plays fail but one line is logged, so a game that asks for the clip again and again does
    // not fill the log.
    EXPECT_EQ(lines_with("audio: cannot load sounds/missing.ogg: "), 1);
    EXPECT_TRUE(log.contains("; it stays silent"));
    EXPECT_FALSE(device->is_playing(-1));
}

TEST_F(MixerAudioTest, AnEndedPlayDoesNotControlALaterOneOnItsChannel) {
    ASSERT_NE(device, nullptr);
    const int first = device->play("sounds/click.ogg", false, 1);
    ASSERT_TRUE(ends_within(first, 2000ms));
    const int second = device->play("voices/girl_guide.ogg", false, 1);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    // The first play has ended, so its channel is free for the second. The old handle must have no
    // effect on whatever plays there now.
    device->stop(first);
    EXPECT_FALSE(device->is_playing(first));
    EXPECT_TRUE(device->is_playing(second));
}

TEST_F(MixerAudioTest, ManySoundsAtOnceGetTheirOwnChannels) {
    ASSERT_NE(device, nullptr);
    std::vector<int> handles;
    for (int i = 0; i < 24; ++i) handles.push_back(device->play("voices/girl_guide.ogg", false, 0.5f));
    for (int handle : handles) EXPECT_TRUE(device->is_playing(handle));
    // After sorting, equal handles would be neighbours. unique() returns the end only when it
    // finds none, so this proves that all 24 differ.
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end());
}

TEST_F(MixerAudioTest, ASoundComponentPlaysThroughTheDevice) {
    ASSERT_NE(device, nullptr);
    // A Sound is given no device of its own, so the device has to be registered before the first
    // play.
    engine::set_audio_device(device.get());
    engine::Sound sound("voices/girl_guide.ogg");
    sound.play();
    EXPECT_TRUE(sound.is_playing());
    sound.stop();
    EXPECT_FALSE(sound.is_playing());
    EXPECT_EQ(sound.play_count(), 1);
}

}  // namespace

namespace {

TEST(MixerAudioWithoutOutput, LogsOneLineAndGivesNoDevice) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    engine::Log log;
    log.set_echo(engine::Log::Echo::Off);
    EXPECT_EQ(engine::open_mixer_audio(log), nullptr);
    // The environment belongs to the whole process, so the working driver is put back before the
    // checks for tests that run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("audio: no audio output ("));
    EXPECT_TRUE(log.lines()[0].ends_with("); sounds stay silent"));
}

}  // namespace
