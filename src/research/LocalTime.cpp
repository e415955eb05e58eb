/*
 * Turns wall-clock times into local ISO 8601 text with the UTC offset that holds at that moment.
 * Both free functions go through one formatter, and LocalTimeTexts keeps that formatter's output
 * for a whole second and puts a new fraction into it on each call. The kept second is changed
 * without a lock, so one LocalTimeTexts must not be used from two threads at once.
 */
#include "research/LocalTime.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace research {

namespace {

std::string local_text(std::chrono::system_clock::time_point when, bool with_milliseconds) {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    // Rounding down, not towards zero, keeps the milliseconds within 0 to 999 before 1970 too:
    // -250 ms becomes second -1 and 750 ms.
    auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
    const auto milliseconds = (since_epoch - seconds).count();
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    localtime_r(&whole, &local);
    // tm_gmtoff counts seconds east of UTC. The sign is printed apart from the size, so -12600
    // gives -210 minutes, then "-", 03 and 30.
    const long offset_minutes = local.tm_gmtoff / 60;
    const long offset = std::labs(offset_minutes);
    char text[96];
    if (with_milliseconds)
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld",
                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec, static_cast<int>(milliseconds), offset_minutes < 0 ? '-' : '+',
                      offset / 60, offset % 60);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                      offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

}  // namespace

std::string local_iso_text(std::chrono::system_clock::time_point when) {
    return local_text(when, true);
}

std::string local_iso_seconds(std::chrono::system_clock::time_point when) {
    return local_text(when, false);
}

std::string LocalTimeTexts::text(std::chrono::system_clock::time_point when) {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
    if (seconds.count() != second_) {
        const std::string whole = local_iso_seconds(when);  // "2027-01-03T09:14:05+03:00"
        // The offset is the last six characters, so this cut relies on local_iso_seconds ending in
        // the "+hh:mm" form.
        date_and_time_ = whole.substr(0, whole.size() - 6);
        offset_ = whole.substr(whole.size() - 6);
        second_ = seconds.count();
    }
    const int milliseconds = static_cast<int>((since_epoch - seconds).count());
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", milliseconds);
    return date_and_time_ + fraction + offset_;
}

}  // namespace research
