#include "platform/services/TimeZone.h"

#ifndef __EMSCRIPTEN__

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

constexpr std::string_view kZoneFolder = "zoneinfo/";

// "Europe/Istanbul" from ".../zoneinfo/Europe/Istanbul"; TZ's leading ':' means the same.
std::string zone_name(std::string_view text) {
    if (text.starts_with(':')) text.remove_prefix(1);
    if (const auto at = text.rfind(kZoneFolder); at != std::string_view::npos)
        text.remove_prefix(at + kZoneFolder.size());
    // An absolute path outside a zone folder, or a POSIX rule ("EET-2EEST"), names no zone.
    const bool rule = text.find_first_of(",<") != std::string_view::npos ||
                      (text.find('/') == std::string_view::npos &&
                       text.find_first_of("0123456789") != std::string_view::npos);
    if (text.empty() || text.front() == '/' || rule) return {};
    return std::string(text);
}

}  // namespace

std::string device_time_zone() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        if (std::string name = zone_name(tz); !name.empty()) return name;
    }
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/etc/localtime", error);
    if (!error) return zone_name(target.string());
    return {};
}

}  // namespace engine

#endif
