/*
 * Players act on the game and let its frames pass through script lines given to the runner, while
 * the scene and guide checks only read the engine's state.
 */
#include "app/autoplay/PlayContext.h"

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"

namespace app::autoplay {

bool PlayContext::step(std::string_view line) {
    const auto result = runner.run_line(line);
    if (!result.ok) log.line("autoplay: \"" + std::string(line) + "\" failed: " + result.error);
    return result.ok;
}

bool PlayContext::wait_until(const std::function<bool()>& done, double seconds) {
    const double deadline = engine.time() + seconds;
    // Tested before the deadline and the quit, so a condition that already holds gives true even
    // then.
    while (!done()) {
        if (engine.time() > deadline || engine.quit_requested()) return false;
        // The script wait lets game time move on; `done` is tested about every 0.05 s, so a
        // shorter-lived state can be missed.
        if (!runner.run_line("wait 0.05").ok) return false;
    }
    return true;
}

const std::string& PlayContext::scene() const {
    return engine.active_scene_name();
}

bool PlayContext::left_for_router(std::string_view router) const {
    return scene() == router || scene() == "Entry 1";
}

bool PlayContext::guide_chosen(std::string_view game) const {
    // A stored 0 counts as no guide chosen.
    if (engine.prefs().get_int(records::key::Guide) != 0) return true;
    log.line("autoplay: " + std::string(game) +
             " needs a guide chosen in the data folder, and none is (a new folder): play a whole visit "
             "first (--autoplay without --scene), which chooses one");
    return false;
}

}  // namespace app::autoplay
