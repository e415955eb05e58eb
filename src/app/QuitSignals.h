#pragma once

namespace app {

/// SIGTERM and SIGINT ask the game to quit as its exit button does (the play open is
/// closed and recorded, the newest record stamped) instead of ending the process or
/// being ignored where no window pumps SDL's own quit event. Install after SDL is
/// initialised, since SDL puts its own handlers in place then.
void watch_quit_signals();
/// True once such a signal arrived.
bool quit_signal_received();

}  // namespace app
