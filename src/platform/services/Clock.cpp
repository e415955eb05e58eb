/*
 * Takes durations from the steady readings and date texts from the wall-clock one.
 */
#include "platform/services/Clock.h"

#include <cstdio>
#include <ctime>

namespace engine {

double seconds_between(const DateTime& a, const DateTime& b) {
    return std::chrono::duration<double>(b.steady - a.steady).count();
}

std::string default_date_time_text(const DateTime& t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t.when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    // localtime_r counts months from 0 and years from 1900, so December 2026 arrives as 11 and
    // 126.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace engine
