#pragma once

#include <optional>

#include "platform/engine/Math.h"

namespace web {

/// The last devicemotion reading (acceleration including gravity), in g with the engine's
/// convention (lying flat reads (0, 0, -1)) and turned to the screen's axes in landscape;
/// nullopt until the browser has sent one.
std::optional<engine::Vec3> device_motion();

}  // namespace web
