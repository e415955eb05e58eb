#pragma once

#include <string>

namespace engine {

/// Shows a message in a small window of its own, before or without the game's window
/// (the system's message box), and waits until it is closed. Returns false when it could
/// not be shown (no display): the caller has said the same in the log.
bool show_alert(const std::string& title, const std::string& text);

}  // namespace engine
