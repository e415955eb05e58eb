#pragma once

#include <string>

namespace engine {
class Log;
}  // namespace engine

namespace app {

struct Options;
struct Runtime;
struct GameScreen;

/// Whether the game's clock moves by a fixed 1/60 s a frame instead of with real time:
/// without a screen, and for the browser's autoplay (so it records the desktop's seconds).
bool game_clock_follows_frames(const Options& options);

/// The scene a run starts in (--scene, else the catalog's first); empty, logged, when no
/// scene has that name.
std::string start_scene(const Options& options, engine::Log& log);

/// Plays the game on its screen from the start scene until it quits (or --seconds of game
/// time pass), then tells every live component that the application quits. Returns the
/// exit code.
int run_game(Runtime& runtime, const Options& options, GameScreen& screen, const std::string& start);

}  // namespace app
