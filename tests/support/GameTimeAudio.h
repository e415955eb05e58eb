#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Sound.h"

namespace engine {
class Engine;
}

namespace testing_support {

/// The length in seconds of an Ogg Vorbis file: its last granule position over its
/// sample rate; 0 when the file cannot be read as one.
double ogg_seconds(const std::filesystem::path& file);

/// An audio device that plays each clip in game time for as long as its file lasts, so
/// that a test can ask, frame by frame, which clips a child would hear. Installs itself
/// for its lifetime.
class GameTimeAudio : public engine::AudioDevice {
public:
    explicit GameTimeAudio(engine::Engine& engine);
    ~GameTimeAudio() override;
    GameTimeAudio(const GameTimeAudio&) = delete;
    GameTimeAudio& operator=(const GameTimeAudio&) = delete;

    int play(const std::string& clip, bool loop, float volume) override;
    void stop(int channel) override;
    bool is_playing(int channel) const override;
    /// Nothing to do: clips follow game time, which stands still in the background.
    void set_paused(bool) override {}

    /// The clips heard now (playing, not silent) whose path starts with `prefix`.
    std::vector<std::string> heard(std::string_view prefix = "voices/") const;

private:
    struct Play {
        std::string clip;
        double start = 0;
        double end = 0;
        float volume = 1;
        bool stopped = false;
    };
    bool heard_now(const Play& play) const;

    engine::Engine& engine_;
    engine::AudioDevice* previous_;
    std::vector<Play> plays_;
};

/// A line naming the voices heard together at `time` ("t=12.3: a + b"), or nothing when
/// fewer than two are heard.
std::string voices_heard_together(const std::vector<std::string>& heard, double time);

}  // namespace testing_support
