#pragma once

#include <optional>
#include <string_view>

namespace web {

/// Called once a frame has been stepped and drawn: tells the page which scene it showed
/// and how long the frame's work took (window.oyunlab), then gives the browser its turn
/// and returns at its next animation frame.
void frame_done(std::string_view scene, double work_milliseconds);

/// Whether the page went to the background (true) or came back (false) since the last call.
std::optional<bool> take_background_change();

}  // namespace web
