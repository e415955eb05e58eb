/*
 * Passes play and stop on to the one installed device, which is not owned here, and keeps all
 * living Sounds in a shared list so that a starting voice can find the others. channel_ holds the
 * device's last answer; below zero there is nothing to stop.
 */
#include "platform/audio/Sound.h"

#include <vector>

namespace engine {

namespace {
AudioDevice* g_device = nullptr;

std::vector<Sound*>& live_sounds() {
    static std::vector<Sound*> sounds;
    return sounds;
}
}  // namespace

Sound::Sound(std::string clip) : clip(std::move(clip)) {
    live_sounds().push_back(this);
}

Sound::~Sound() {
    std::erase(live_sounds(), this);
}

bool Sound::is_voice() const {
    return clip.starts_with("voices/");
}

void Sound::silence_other_voices() const {
    for (Sound* other : live_sounds())
        if (other != this && other->is_voice() && other->is_playing()) other->stop();
}

AudioDevice* audio_device() {
    return g_device;
}
void set_audio_device(AudioDevice* device) {
    g_device = device;
}

void Sound::play() {
    ++plays_;
    if (!g_device) return;
    // Stopped first, because the handle is about to be overwritten and the old clip could not be
    // reached afterwards.
    if (channel_ >= 0) g_device->stop(channel_);
    if (is_voice() && volume > 0) silence_other_voices();
    channel_ = g_device->play(clip, loop, volume);
}

void Sound::stop() {
    ++stops_;
    if (g_device && channel_ >= 0) g_device->stop(channel_);
    channel_ = -1;
}

bool Sound::is_playing() const {
    return g_device && channel_ >= 0 && g_device->is_playing(channel_);
}

}  // namespace engine
