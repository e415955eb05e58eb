#pragma once

namespace engine {
class Log;
class Settings;
}  // namespace engine

namespace app {

/// Whether the window starts in full screen: as the setting `full_screen` says ("true" or
/// "false"), else on a machine with a touch screen only. A missing or unreadable setting
/// is logged with what is done instead.
bool full_screen_at_start(const engine::Settings& settings, bool touch_screen, engine::Log& log);

/// Whether the machine has a touch screen (SDL's video must be running).
bool has_touch_screen();

}  // namespace app
