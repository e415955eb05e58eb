#pragma once

#include <chrono>
#include <string>

namespace engine {

/// A reading of the local clock: the wall-clock time for dates and texts, and a monotonic
/// reading for durations, which a change of the system clock does not move.
struct DateTime {
    std::chrono::system_clock::time_point when{};
    std::chrono::steady_clock::time_point steady{};
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

/// Seconds from a to b (negative when b is earlier), with sub-second precision, from the
/// monotonic readings.
double seconds_between(const DateTime& a, const DateTime& b);

/// The platform's default text form of a local date and time: "dd.MM.yyyy HH:mm:ss",
/// the Turkish culture's general form (for example "23.12.2026 14:05:09"), in the
/// machine's local time zone. Kept stable because reports show it.
std::string default_date_time_text(const DateTime& t);

/// Source of the local date and time; tests replace it with a FixedClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() = 0;
};

class SystemClock final : public Clock {
public:
    DateTime now() override { return {std::chrono::system_clock::now(), std::chrono::steady_clock::now()}; }
};

/// A clock that moves only when told to; its monotonic reading moves with advance() only.
class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTime start = {std::chrono::system_clock::time_point{} +
                                          std::chrono::hours(24 * 20000)})
        : now_(start) {}
    DateTime now() override { return now_; }
    void advance(double seconds) {
        now_.when += std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds));
        now_.steady += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    }
    /// Sets the wall-clock time (a clock change); durations go on from the monotonic reading.
    void set(DateTime t) { now_.when = t.when; }

private:
    DateTime now_;
};

}  // namespace engine
