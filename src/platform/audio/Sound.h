#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace engine {

/// Plays sound clips for Sound components. The platform installs one (SDL_mixer); with
/// none installed, sounds only count their plays (tests, or a machine without audio).
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Starts a clip (a path under assets/); returns a channel, or -1 when it cannot play.
    virtual int play(const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(int channel) = 0;
    virtual bool is_playing(int channel) const = 0;
};

/// The current audio device, or null.
AudioDevice* audio_device();
void set_audio_device(AudioDevice* device);

/// A sound of a scene: one clip played on a channel. Stops when its object leaves.
class Sound : public Component {
public:
    explicit Sound(std::string clip = {}) : clip(std::move(clip)) {}

    std::string clip;  ///< path under assets/, e.g. "sounds/wrong.ogg"
    bool loop = false;
    float volume = 1;

    /// Starts the clip from its beginning (a playing one restarts).
    void play();
    void stop();
    bool is_playing() const;
    /// How often play() was called since creation.
    int play_count() const { return plays_; }
    int stop_count() const { return stops_; }

protected:
    void on_destroy() override { stop(); }

private:
    int plays_ = 0;
    int stops_ = 0;
    int channel_ = -1;
};

}  // namespace engine
