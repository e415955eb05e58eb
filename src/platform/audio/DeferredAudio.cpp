/*
 * Lets callers start, stop and query clips before the audio output exists. Until attach() is
 * called, play() queues requests under handles of its own; attach() then starts them and keeps a
 * map from those handles to the output's, so early callers need not notice the change. Later
 * requests go straight to the output.
 */
#include "platform/audio/DeferredAudio.h"

#include <algorithm>

#include "platform/services/Log.h"

namespace engine {

namespace {
// Handles given to waiting clips lie above every handle an output gives (those stay below
// 2^30), so the two never meet.
constexpr int kFirstWaitingHandle = 1 << 30;
}  // namespace

void DeferredAudio::attach(std::unique_ptr<AudioDevice> output) {
    attached_ = true;
    output_ = std::move(output);
    if (waiting_.empty()) return;
    // A null output means there will be no sound: the queue is dropped, and later calls to play()
    // return -1.
    if (!output_) {
        std::string clips;
        for (const Waiting& w : waiting_) clips += (clips.empty() ? "" : ", ") + w.clip;
        log_.line("audio: " + std::to_string(waiting_.size()) +
                  " clip(s) asked for before the audio output could open are skipped: " + clips);
        waiting_.clear();
        return;
    }
    // Passed on before any clip starts, so that a pause requested earlier already holds for them.
    if (paused_) output_->set_paused(true);
    for (const Waiting& w : waiting_) {
        const int output_handle = output_->play(w.clip, w.loop, w.volume);
        log_.line("audio: " + w.clip + ", asked for before the audio output opened, starts now");
        // A clip the output refuses gets no entry, so its handle reads as not playing.
        if (output_handle >= 0) started_.push_back({w.handle, output_handle});
    }
    waiting_.clear();
}

int DeferredAudio::play(const std::string& clip, bool loop, float volume) {
    if (attached_) return output_ ? output_->play(clip, loop, volume) : -1;
    const int handle = kFirstWaitingHandle + next_waiting_;
    // Wrapping keeps the sum within int: the highest handle is 2^30 + 2^30 - 1, or 2^31 - 1.
    next_waiting_ = (next_waiting_ + 1) % kFirstWaitingHandle;
    waiting_.push_back({handle, clip, loop, volume});
    return handle;
}

const DeferredAudio::Started* DeferredAudio::started(int handle) const {
    const auto found =
        std::find_if(started_.begin(), started_.end(), [&](const Started& s) { return s.handle == handle; });
    return found == started_.end() ? nullptr : &*found;
}

void DeferredAudio::stop(int handle) {
    if (handle < kFirstWaitingHandle) {
        if (output_) output_->stop(handle);
        return;
    }
    // A clip still waiting is taken out of the queue, so attach() will not start it.
    std::erase_if(waiting_, [&](const Waiting& w) { return w.handle == handle; });
    if (const Started* s = started(handle); s && output_) output_->stop(s->output_handle);
    std::erase_if(started_, [&](const Started& s) { return s.handle == handle; });
}

bool DeferredAudio::is_playing(int handle) const {
    if (handle < 0) return false;
    if (handle < kFirstWaitingHandle) return output_ && output_->is_playing(handle);
    // A waiting clip counts as playing although nothing is heard yet.
    if (std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.handle == handle; }))
        return true;
    const Started* s = started(handle);
    return s && output_ && output_->is_playing(s->output_handle);
}

void DeferredAudio::set_paused(bool paused) {
    paused_ = paused;
    if (output_) output_->set_paused(paused);
}

}  // namespace engine
