// The audio output opens once the first frame is out, so a slow or failing open (a machine
// without a sound card) costs the start nothing: the real executable in a window (SDL's
// dummy video driver, with a display named so that it does not run headless).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LiveProcess.h"
#include "support/TempDir.h"

using testing_support::LiveProcess;

namespace {

int count_of(const std::string& text, const std::string& fragment) {
    int count = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
    return count;
}

struct AudioCase {
    const char* name;
    const char* driver;   // SDL_AUDIODRIVER
    const char* failure;  // the one line of a failed open; empty where the open may work
};

class AudioStart : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioStart, TheFirstFrameComesBeforeTheAudioOpenAndTheGameGoesOn) {
    const AudioCase& c = GetParam();
    engine::TempDir dir("oyunlab-audio-start");
    LiveProcess::Options window;
    window.env = {"DISPLAY=:oyunlab-test-display", std::string("SDL_AUDIODRIVER=") + c.driver};
    LiveProcess game({"--scene", "Entry", "--seconds", "2", "--data-dir", (dir.path() / "data").string()},
                     window);
    ASSERT_EQ(game.wait(), 0) << game.output();
    const std::string& out = game.output();
    const auto first_frame = out.find("render: first frame presented");
    ASSERT_NE(first_frame, std::string::npos) << "a window run: " << out;
    const auto first_audio_line = out.find("audio: ");
    if (first_audio_line != std::string::npos) {
        EXPECT_GT(first_audio_line, first_frame)
            << "the open waited for nothing on the way to the first frame: " << out;
    }
    const int failures = count_of(out, "); sounds stay silent");
    if (*c.failure) {
        EXPECT_EQ(count_of(out, c.failure), 1) << out;
        EXPECT_EQ(failures, 1) << "a failed open is said once: " << out;
    } else {
        EXPECT_LE(failures, 1) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, AudioStart,
    ::testing::Values(AudioCase{"Dummy", "dummy", ""},
                      AudioCase{
                          "NoSuchDriver", "no_such_driver",
                          "audio: no audio output (Audio target 'no_such_driver' not available); sounds "
                          "stay silent"},
                      // The machine's own choice: on one without a sound card its open fails.
                      AudioCase{"MachineDefault", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
