#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace research {

/// A wall-clock time as local time in ISO 8601 with the device's UTC offset at that
/// moment, to the millisecond: "2027-01-03T09:14:05.250+03:00" (pandas, R's as.POSIXct
/// with %z and a Table Schema datetime read it without a format).
std::string local_iso_text(std::chrono::system_clock::time_point when);

/// The same to the second: "2027-01-03T09:14:05+03:00".
std::string local_iso_seconds(std::chrono::system_clock::time_point when);

/// local_iso_text for a stream of times that mostly fall in the same second: the local
/// time and offset are worked out once per second, so that each event costs little more
/// than a copy.
class LocalTimeTexts {
public:
    std::string text(std::chrono::system_clock::time_point when);

private:
    std::int64_t second_ = -1;
    std::string date_and_time_;  // "2027-01-03T09:14:05"
    std::string offset_;         // "+03:00"
};

}  // namespace research
