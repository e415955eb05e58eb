/*
 * Advances the frame clock, if one was given, ahead of the in_play check, so its time also runs
 * between plays and is current before this frame's touches are logged.
 */
#include "research/EventLogHooks.h"

#include "platform/engine/Engine.h"
#include "research/EventLog.h"
#include "research/PlayClock.h"

namespace research {

void EventLogHooks::poll_input(engine::Engine& engine) {
    if (frame_clock_) frame_clock_->advance(engine.unscaled_delta_time());
    if (!log_.in_play()) return;
    for (const engine::Touch& touch : engine.input().touches())
        if (touch.phase == engine::TouchPhase::Began) log_.touch(touch.position.x, touch.position.y);
}

void EventLogHooks::end_frame(engine::Engine&) {
    log_.commit();
}

}  // namespace research
