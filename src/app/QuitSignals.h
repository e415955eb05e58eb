#pragma once

namespace app {

/// SIGTERM and SIGINT ask the game to quit as its exit button does (the play open is
/// closed and recorded, the newest record stamped) instead of ending the process or
/// being ignored where no window pumps SDL's own quit event. Installed when the game
/// starts, before SDL, which then keeps them (it only replaces the default action), so a
/// signal during start-up is not lost either; installing again changes nothing.
void watch_quit_signals();
/// True once such a signal arrived.
bool quit_signal_received();
/// "SIGINT" or "SIGTERM", the signal that arrived, for the log.
const char* quit_signal_name();

}  // namespace app
