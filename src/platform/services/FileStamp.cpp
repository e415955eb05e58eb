/*
 * Formats a time point as local time, through localtime_r so that threads do not share the static
 * buffer of localtime().
 */
#include "platform/services/FileStamp.h"

#include <ctime>

namespace engine {

std::string local_file_stamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace engine
