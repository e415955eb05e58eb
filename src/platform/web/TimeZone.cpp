/*
 * Asks the browser's Intl API for the time zone name, such as "Europe/Paris", and returns an empty
 * string when it throws or names none.
 */
#include "platform/services/TimeZone.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {

namespace {

// clang-format off
EM_JS(char*, browser_time_zone, (), {
    let zone = "";
    try { zone = Intl.DateTimeFormat().resolvedOptions().timeZone || ""; } catch (e) {}
    return stringToNewUTF8(zone);
});
// clang-format on

}  // namespace

std::string device_time_zone() {
    char* zone = browser_time_zone();
    std::string name = zone ? zone : "";
    std::free(zone);
    return name;
}

}  // namespace engine
