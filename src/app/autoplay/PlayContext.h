#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/ScriptRunner.h"
#include "platform/services/Random.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace app::autoplay {

/// What an autoplay player drives the game with: the same input path a child uses.
struct PlayContext {
    engine::Engine& engine;
    ScriptRunner& runner;    ///< click, tap, tilt, wait: through engine::Input and the event system
    engine::Random& random;  ///< the player's own choices (right or wrong, where to touch)
    engine::Log& log;

    /// Runs a script step; logs and returns false when it fails.
    bool step(std::string_view line);
    /// Lets frames pass until `done` holds, at most `seconds` of game time.
    bool wait_until(const std::function<bool()>& done, double seconds);
    /// The name of the active scene.
    const std::string& scene() const;
    /// True once the game has left for its router scene. The router of the visit's last
    /// game passes on to "Entry 1" in its first frame, which counts as well.
    bool left_for_router(std::string_view router) const;
    /// True when the data folder has a guide chosen, which the game `game` needs to show its
    /// pieces; else false with a log line that says how to get one (a whole visit).
    bool guide_chosen(std::string_view game) const;
};

/// Plays the game of the active scene until the game loads another scene (its router
/// scene); false, with a log line, when it gets stuck.
using GamePlayer = std::function<bool(PlayContext&)>;

/// The players of the games built so far, by the game's scene name.
const std::map<std::string, GamePlayer, std::less<>>& players();

}  // namespace app::autoplay
