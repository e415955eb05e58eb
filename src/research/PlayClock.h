#pragma once

#include <chrono>
#include <cstdint>

namespace research {

/// The monotonic clock of the event log, in milliseconds from an arbitrary start.
class PlayClock {
public:
    virtual ~PlayClock() = default;
    virtual std::int64_t now_ms() = 0;
};

/// The real monotonic clock: never jumps with the wall clock's changes.
class SteadyPlayClock final : public PlayClock {
public:
    std::int64_t now_ms() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     start_)
            .count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// A clock that moves with the frames of a run without a screen, where frames are
/// simulated faster than real time: the log then agrees with game time (time scale 1).
class FramePlayClock final : public PlayClock {
public:
    std::int64_t now_ms() override { return static_cast<std::int64_t>(seconds_ * 1000.0 + 0.5); }
    void advance(double seconds) { seconds_ += seconds; }

private:
    double seconds_ = 0;
};

}  // namespace research
