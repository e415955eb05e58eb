#pragma once

#include <functional>
#include <optional>

#include "platform/engine/Math.h"
#include "platform/render/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace engine {
class GameObject;
}

namespace ui {

class Canvas;

/// Maps an element's layout units to canvas units: canvas = origin + scale * local.
struct Frame {
    Vec2 origin;
    Vec2 scale{1, 1};
    Vec2 apply(Vec2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
};

/// Where an element is this frame.
struct Placement {
    Box rect;                   ///< in its own layout units (those its children are placed in)
    Frame frame;                ///< its layout units to canvas units (its own scale included)
    render::RectF pixels;       ///< on screen, origin top left
    float angle_deg = 0;        ///< on-screen rotation, clockwise
    Vec2 pivot_px;              ///< the pivot on screen
    float pixels_per_unit = 1;  ///< canvas scale times the element's own scale (for font sizes)
    Canvas* canvas = nullptr;
};

/// The placement of a canvas's root on a screen of this size (pixels).
Placement place_canvas(Canvas& canvas, Vec2 screen);
/// The placement of a child object inside its parent's placement.
Placement place_child(const Placement& parent, const engine::GameObject& child, Vec2 screen);
/// The placement of any object under a canvas, computed from the canvas down; nullopt
/// when the object is not under a canvas.
std::optional<Placement> place(const engine::GameObject& object, Vec2 screen);

/// Visits the shown objects of a canvas in drawing order (parent before children,
/// children in order). visit returns false to skip the object's children.
void walk(Canvas& canvas, Vec2 screen,
          const std::function<bool(engine::GameObject& object, const Placement& placement)>& visit);

/// Canvases in drawing order (by sort order, then creation), shown ones only.
std::vector<Canvas*> canvases_in_order();

}  // namespace ui
