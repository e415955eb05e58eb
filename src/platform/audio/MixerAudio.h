#pragma once

#include <memory>

#include "platform/audio/Sound.h"

namespace engine {

class Log;

/// Opens the machine's audio output with SDL_mixer (44.1 kHz stereo, 16 channels, more
/// when all are busy) and returns a device for set_audio_device(). Clips are loaded from
/// the assets folder on their first play and kept until the device closes; a clip that
/// cannot be loaded is logged once and stays silent (play returns -1). When no audio output
/// can be opened, one line is logged and null is returned: sounds then only count plays.
/// The device must outlive its use by Sound components; closing it closes the audio output.
/// Works with SDL_AUDIODRIVER=dummy, which plays (silently) in real time.
/// play() returns a handle that names the channel and this play of it, so a Sound whose
/// clip has ended does not stop or report a later clip on the same channel.
std::unique_ptr<AudioDevice> open_mixer_audio(Log& log);

}  // namespace engine
