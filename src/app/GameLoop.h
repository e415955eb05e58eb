#pragma once

namespace app {

struct Options;
struct Runtime;

/// Plays the game from the start scene until it quits (or --seconds of game time pass),
/// then tells every live component that the application quits. Returns the exit code.
int run_game(Runtime& runtime, const Options& options);

}  // namespace app
