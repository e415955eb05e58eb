#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Sound.h"

namespace engine {

class Log;

/// The audio device of a run whose output opens after the start: the game installs it at
/// once and the output is attached once the first frame is out, so that a slow or failing
/// open (on a machine without a sound card SDL tries its drivers for about 100 ms) does not
/// hold the first frame back. A clip asked for before then is kept and starts from its
/// beginning when the output opens: the first spoken guidance is heard, a frame or two
/// late. It counts as playing while it waits, and a stop takes it out of the queue. When
/// no output opens, the waiting clips are logged as skipped, in one line.
class DeferredAudio final : public AudioDevice {
public:
    explicit DeferredAudio(Log& log) : log_(log) {}

    /// Hands over the opened output (null: none could be opened) and starts what waits.
    void attach(std::unique_ptr<AudioDevice> output);
    bool attached() const { return attached_; }

    int play(const std::string& clip, bool loop, float volume) override;
    void stop(int handle) override;
    bool is_playing(int handle) const override;
    void set_paused(bool paused) override;

private:
    struct Waiting {
        int handle;
        std::string clip;
        bool loop;
        float volume;
    };
    struct Started {
        int handle;  // the one given while the clip waited
        int output_handle;
    };
    const Started* started(int handle) const;

    Log& log_;
    std::unique_ptr<AudioDevice> output_;
    std::vector<Waiting> waiting_;
    std::vector<Started> started_;
    int next_waiting_ = 0;
    bool attached_ = false;
    bool paused_ = false;
};

}  // namespace engine
