/*
 * Plays clips through SDL_mixer. open_mixer_audio() brings up the audio subsystem and the output,
 * and the device it returns shuts both down in its destructor. play() fetches the cached clip,
 * takes an idle channel and packs the channel and its serial into the handle. stop() and
 * is_playing() unpack the handle and act only while the serial still matches, so serials_ must
 * keep one entry for each mixer channel.
 */
#include "platform/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/services/Assets.h"
#include "platform/services/Log.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kStereo = 2;
constexpr int kBufferFrames = 1024;
constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;
// A handle is (serial << kChannelBits) | channel.
constexpr int kChannelBits = 8;
// Serials stay below 2^22, so a handle stays below 2^30: it fits a positive int and cannot be
// confused with the -1 of a failed play.
constexpr int kSerialLimit = 1 << (30 - kChannelBits);

class MixerAudio final : public AudioDevice {
public:
    // The size comes from the number of channels the mixer reports, not from the number asked for.
    explicit MixerAudio(Log& log) : log_(log), serials_(Mix_AllocateChannels(kFirstChannels), 0) {}

    ~MixerAudio() override {
        // The order matters: channels are halted before the chunks they play are freed, and the
        // chunks are freed before the mixer closes.
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int play(const std::string& clip, bool loop, float volume) override {
        Mix_Chunk* chunk = load(clip);
        if (!chunk) return -1;
        const int channel = free_channel();
        if (channel < 0) {
            log_.line("audio: no free channel for " + clip + "; it is skipped");
            return -1;
        }
        // The added half rounds to the nearest step: a volume of 0.7 gives 89.6 of 128 and becomes
        // 90, not 89.
        Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            log_.line("audio: cannot play " + clip + ": " + Mix_GetError() + "; it is skipped");
            return -1;
        }
        // Pausing all channels reached only those playing at that moment, so a clip started later
        // has to be held here.
        if (paused_) Mix_Pause(channel);
        // The serial moves on only after a successful start. The first play on channel 3 returns
        // 256 + 3 = 259 and the next one 515, after which owns(259) is false.
        serials_[channel] = (serials_[channel] + 1) % kSerialLimit;
        return (serials_[channel] << kChannelBits) | channel;
    }

    void stop(int handle) override {
        if (owns(handle)) Mix_HaltChannel(handle & ((1 << kChannelBits) - 1));
    }

    bool is_playing(int handle) const override {
        return owns(handle) && Mix_Playing(handle & ((1 << kChannelBits) - 1)) != 0;
    }

    void set_paused(bool paused) override {
        paused_ = paused;
        // A paused channel still counts as playing, so no other clip takes it meanwhile.
        paused ? Mix_Pause(-1) : Mix_Resume(-1);
    }

private:
    /// True while the handle's channel still holds the play that made the handle.
    bool owns(int handle) const {
        if (handle < 0) return false;
        const auto channel = static_cast<std::size_t>(handle & ((1 << kChannelBits) - 1));
        return channel < serials_.size() && serials_[channel] == (handle >> kChannelBits);
    }

    Mix_Chunk* load(const std::string& clip) {
        if (auto found = chunks_.find(clip); found != chunks_.end()) return found->second;
        Mix_Chunk* chunk = Mix_LoadWAV(asset_path(clip).string().c_str());
        if (!chunk) log_.line("audio: cannot load " + clip + ": " + Mix_GetError() + "; it stays silent");
        chunks_.emplace(clip, chunk);  // a failure is remembered too, so it is logged once
        return chunk;
    }

    int free_channel() {
        for (std::size_t i = 0; i < serials_.size(); ++i)
            if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
        if (serials_.size() >= kMostChannels) return -1;
        // With every channel busy the number doubles, 16 to 32 to 64, and the first added channel
        // is taken. A refused growth shows as an unchanged size and gives -1.
        const std::size_t first_new = serials_.size();
        serials_.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(first_new * 2))), 0);
        return serials_.size() > first_new ? static_cast<int>(first_new) : -1;
    }

    Log& log_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    std::vector<int> serials_;  // per channel: the serial of its latest play
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> open_mixer_audio(Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.line(std::string("audio: no audio output (") + SDL_GetError() + "); sounds stay silent");
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kStereo, kBufferFrames) != 0) {
        log.line(std::string("audio: cannot open the audio output (") + Mix_GetError() +
                 "); sounds stay silent");
        // Undoes the steps already taken, since no device exists yet whose destructor would do it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerAudio>(log);
}

}  // namespace engine
