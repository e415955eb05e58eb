#pragma once

#include <chrono>
#include <optional>
#include <vector>

namespace engine {

/// The spans of monotonic time the application spent in the background (minimized,
/// hidden, another app in front): a play's seconds leave them out.
class BackgroundTime {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    /// Starts or ends a span; a repeat of the current state changes nothing.
    void went_away(TimePoint at);
    void came_back(TimePoint at);
    bool away() const { return since_.has_value(); }

    /// Seconds of [from, to] spent in the background; a span still open ends at `to`.
    double seconds_within(TimePoint from, TimePoint to) const;

private:
    struct Span {
        TimePoint from, to;
    };
    std::vector<Span> spans_;
    std::optional<TimePoint> since_;
};

}  // namespace engine
