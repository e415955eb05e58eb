#pragma once

#include "platform/render/DrawList.h"

namespace render {

/// The game lays out in window points; a high-density screen (a 2x tablet, a Retina
/// laptop) has more pixels than points. This is the frame's list in pixels: every
/// position, size, radius, shadow and font size times `ratio`, so texts are rasterized at
/// the screen's own resolution instead of being stretched. `pixels` keeps its capacity.
void scale_to_pixels(const DrawList& points, float ratio, DrawList& pixels);

/// One command in pixels (texts are placed and measured this way too).
DrawCommand command_in_pixels(const DrawCommand& command, float ratio);

}  // namespace render
