#include "platform/audio/Sound.h"

namespace engine {

namespace {
AudioDevice* g_device = nullptr;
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
    if (channel_ >= 0) g_device->stop(channel_);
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
