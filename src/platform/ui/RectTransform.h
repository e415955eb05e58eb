#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

using engine::Vec2;

/// A rectangle in layout units, y up: its lower left corner and its size.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

/// The rectangle of a UI element relative to its parent's rectangle, as anchors (fractions
/// of the parent), a pivot (fraction of itself), the pivot's offset from the anchor point
/// (anchored_position) and the size beyond the anchors' span (size_delta); y points up.
/// With the default centred anchors and pivot, anchored_position (0, 0) is the parent's
/// centre and size_delta is the size. The object's Transform gives the local scale (x, y,
/// around the pivot, also scaling the children) and the rotation (local_euler.z, degrees,
/// counter-clockwise; drawn only, not used for touches or children).
class RectTransform : public engine::Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position;
    Vec2 size_delta{100, 100};

    /// This rectangle, given the parent's rectangle (both in the parent's layout units).
    Box place_in(const Box& parent) const;
    /// The current rectangle in the parent's layout units (computed now from the canvas
    /// down, for the engine's screen size); a zero box when not under a canvas.
    Box rect() const;
    /// Width and height in layout units.
    Vec2 size() const {
        const Box r = rect();
        return {r.w, r.h};
    }

    /// Extra scale a held button applies to itself (1 when not pressed).
    float press_scale = 1;
};

}  // namespace ui
