/*
 * Settles whether a run has a window, then opens what it draws into. choose_headless comes first:
 * its answer is the flag open_game_screen takes, and SDL must find the driver names in the
 * environment when its video starts.
 */
#include "app/GameScreen.h"

#include <cstdlib>

#include "app/CommandLine.h"
#include "platform/services/Host.h"
#include "platform/services/Log.h"

namespace app {

bool choose_headless(const Options& options, engine::Log& log) {
    bool headless = options.headless;
    if (!headless && !engine::host::display_available()) {
        log.line("no display: running headless");
        headless = true;
    }
    if (headless) {
        // The 1 replaces a value already set, so a driver named in the user's environment does not
        // win in a headless run.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    return headless;
}

GameScreen open_game_screen(const Options& options, bool headless, engine::Log& log) {
    GameScreen screen{.headless = headless,
                      .renderer = render::Renderer::create(
                          {.width = options.width, .height = options.height, .headless = headless}, log)};
    if (!screen.renderer) log.line("render: nothing will be drawn in this run");
    return screen;
}

}  // namespace app
