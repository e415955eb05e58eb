#pragma once

namespace app {

struct Options;
struct Runtime;

/// Whether the game's clock moves by a fixed 1/60 s a frame instead of with real time:
/// without a screen, and for the browser's autoplay (so it records the desktop's seconds).
bool game_clock_follows_frames(const Options& options);

/// Plays the game from the start scene until it quits (or --seconds of game time pass),
/// then tells every live component that the application quits. Returns the exit code.
int run_game(Runtime& runtime, const Options& options);

}  // namespace app
