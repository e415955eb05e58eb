#pragma once

#include "platform/engine/Subsystem.h"

namespace research {

class EventLog;
class FramePlayClock;

/// Ties the event log to the frames: at the start of each frame, logs the fingers that
/// landed (during a play); at the end, commits the frame's events in one transaction.
/// With a frame clock (runs without a screen, tests), moves it by each frame's real
/// duration. Register it with Engine::add_subsystem.
class EventLogHooks final : public engine::Subsystem {
public:
    explicit EventLogHooks(EventLog& log, FramePlayClock* frame_clock = nullptr)
        : log_(log), frame_clock_(frame_clock) {}

    void poll_input(engine::Engine& engine) override;
    void end_frame(engine::Engine& engine) override;

private:
    EventLog& log_;
    FramePlayClock* frame_clock_;
};

}  // namespace research
