#pragma once

#include <vector>

#include "platform/render/NineSlice.h"

namespace render {

/// Where one command of a frame may change pixels, and where it surely paints them opaque.
struct CommandArea {
    PixelBox extent;  ///< every pixel it may touch (empty: draws nothing)
    PixelBox cover;   ///< pixels it replaces with an opaque colour (empty: none)
};

/// For each command, whether a later command's opaque cover hides all of it, so that
/// drawing it would be wasted (a panel under a modal card, a menu under a full-screen
/// page). Only covers of at least min_cover_pixels are tried, which keeps this linear in
/// practice: a frame has a handful of large opaque panels.
std::vector<bool> hidden_by_later_covers(const std::vector<CommandArea>& areas, long min_cover_pixels);

/// Whether two boxes share a pixel.
bool overlaps(const PixelBox& a, const PixelBox& b);

}  // namespace render
