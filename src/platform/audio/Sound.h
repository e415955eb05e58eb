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
    /// Holds every clip where it is (and clips started meanwhile at their start) while the
    /// application is in the background; false goes on from there.
    virtual void set_paused(bool paused) = 0;
};

/// The current audio device, or null.
AudioDevice* audio_device();
void set_audio_device(AudioDevice* device);

/// A sound of a scene: one clip played on a channel. Stops when its object leaves.
/// Clips under "voices/" are speech: one voice at a time, so a voice that starts and can
/// be heard (volume above 0) stops every other voice still speaking.
class Sound : public Component {
public:
    explicit Sound(std::string clip = {});
    ~Sound() override;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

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
    bool is_voice() const;

protected:
    void on_destroy() override { stop(); }

private:
    void silence_other_voices() const;

    int plays_ = 0;
    int stops_ = 0;
    int channel_ = -1;
};

}  // namespace engine
