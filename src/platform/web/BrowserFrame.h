#pragma once

#include <optional>
#include <string_view>

namespace web {

/// Called once a frame has been stepped: tells the page which scene it showed and how long
/// the frame's work took (window.oyunlab), then gives the browser its turn. A drawn frame
/// returns at the browser's next animation frame, one that was not drawn (a fast-forward
/// run) as soon as the browser has handled its events.
void frame_done(std::string_view scene, double work_milliseconds, bool drawn);

/// Whether the page went to the background (true) or came back (false) since the last call.
std::optional<bool> take_background_change();

}  // namespace web
