/*
 * Decides between full screen and a window at start, from the setting first and the touch screen
 * otherwise.
 */
#include "app/FullScreen.h"

#include <SDL.h>

#include <string>

#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace app {

bool full_screen_at_start(const engine::Settings& settings, bool touch_screen, engine::Log& log) {
    const std::string device = touch_screen ? "full screen on this touch screen" : "a window on this machine";
    const auto wanted = settings.get("full_screen");
    if (!wanted) {
        log.line("settings: full_screen is not set; starting in " + device);
        return touch_screen;
    }
    // Only the exact lowercase words count: "True" or "1" is logged below and falls back to the
    // touch screen's answer.
    if (*wanted == "true") return true;
    if (*wanted == "false") return false;
    log.line("settings: full_screen is \"" + *wanted + "\", neither true nor false; starting in " + device);
    return touch_screen;
}

bool has_touch_screen() {
    return SDL_GetNumTouchDevices() > 0;
}

}  // namespace app
