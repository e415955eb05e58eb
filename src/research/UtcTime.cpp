/*
 * Converts with gmtime_r, so the device's time zone plays no part and the literal Z holds true.
 */
#include "research/UtcTime.h"

#include <ctime>

namespace research {

std::string utc_text(const engine::DateTime& when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when.when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace research
