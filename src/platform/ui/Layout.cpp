/*
 * Computes where UI elements land on screen, working from the canvas down. The canvas supplies the
 * root placement, and a child's follows from its parent's: anchors give the rectangle, then the
 * scale is folded into the frame. Walking hands placements down as it recurses, while placing a
 * single object climbs to a canvas first and resolves on the way back.
 */
#include "platform/ui/Layout.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace ui {

namespace {

// Layout y points up and pixel y down, so the top edge is measured from the screen's height: on a
// screen 1080 high with k = 1, a bottom at 100 and a height of 50 give y = 930.
render::RectF to_pixels(const Placement& p, float k, Vec2 screen) {
    const Vec2 lower_left = p.frame.apply({p.rect.x, p.rect.y});
    const float w = p.rect.w * p.frame.scale.x * k, h = p.rect.h * p.frame.scale.y * k;
    return {lower_left.x * k, screen.y - lower_left.y * k - h, w, h};
}

void walk_object(engine::GameObject& object, const Placement& placement, Vec2 screen,
                 const std::function<bool(engine::GameObject&, const Placement&)>& visit) {
    if (!visit(object, placement)) return;
    for (engine::Transform* child_transform : object.transform().children()) {
        engine::GameObject& child = child_transform->object();
        if (!child.active_self() || !child.alive()) continue;
        walk_object(child, place_child(placement, child, screen), screen, visit);
    }
}

}  // namespace

Placement place_canvas(Canvas& canvas, Vec2 screen) {
    Placement p;
    const Vec2 units = canvas.size_in_units(screen);
    p.rect = {0, 0, units.x, units.y};
    p.canvas = &canvas;
    p.pixels_per_unit = canvas.scale_factor(screen);
    p.pixels = {0, 0, screen.x, screen.y};
    p.pivot_px = {screen.x / 2, screen.y / 2};
    return p;
}

Placement place_child(const Placement& parent, const engine::GameObject& child, Vec2 screen) {
    const RectTransform* rt = child.get<RectTransform>();
    // Without a RectTransform the object is transparent to layout: its children are placed as if
    // directly in the parent, and its own scale is ignored.
    if (!rt) return parent;
    Placement p;
    p.canvas = parent.canvas;
    p.rect = rt->place_in(parent.rect);
    const Vec2 pivot{p.rect.x + p.rect.w * rt->pivot.x, p.rect.y + p.rect.h * rt->pivot.y};
    const engine::Vec3 local = child.transform().local_scale;
    // With an unscaled parent at the origin, a pivot at 100 and a scale of 0.5 give an origin of
    // 50, and 50 + 0.5 * 100 is 100 again.
    const Vec2 s{local.x * rt->press_scale, local.y * rt->press_scale};
    // Scaling around the pivot: the pivot stays where the parent put it.
    p.frame.origin = {parent.frame.origin.x + parent.frame.scale.x * pivot.x * (1 - s.x),
                      parent.frame.origin.y + parent.frame.scale.y * pivot.y * (1 - s.y)};
    p.frame.scale = {parent.frame.scale.x * s.x, parent.frame.scale.y * s.y};
    const float k = p.canvas ? p.canvas->scale_factor(screen) : 1;
    p.pixels = to_pixels(p, k, screen);
    const Vec2 pivot_canvas = p.frame.apply(pivot);
    p.pivot_px = {pivot_canvas.x * k, screen.y - pivot_canvas.y * k};
    p.angle_deg = -child.transform().local_euler.z;
    // Uneven scales count by the smaller axis and mirroring is ignored: k = 2 with scales (1,
    // -0.5) gives 1.
    p.pixels_per_unit = k * std::min(std::abs(p.frame.scale.x), std::abs(p.frame.scale.y));
    return p;
}

std::optional<Placement> place(const engine::GameObject& object, Vec2 screen) {
    // The nearest canvas ends the climb, so an object carrying one is placed as a root whatever
    // lies above it.
    if (Canvas* canvas = object.get<Canvas>()) return place_canvas(*canvas, screen);
    const engine::Transform* parent = object.transform().parent();
    if (!parent) return std::nullopt;
    const auto above = place(parent->object(), screen);
    if (!above) return std::nullopt;
    return place_child(*above, object, screen);
}

void walk(Canvas& canvas, Vec2 screen,
          const std::function<bool(engine::GameObject& object, const Placement& placement)>& visit) {
    engine::GameObject& root = canvas.object();
    // Ancestors are checked here once; below the root active_self is enough, since the walk does
    // not enter an inactive object.
    if (!root.alive() || !root.active_in_hierarchy()) return;
    walk_object(root, place_canvas(canvas, screen), screen, visit);
}

std::vector<Canvas*> canvases_in_order() {
    std::vector<Canvas*> list;
    for (Canvas* canvas : Canvas::all())
        if (canvas->object().alive() && canvas->object().active_in_hierarchy()) list.push_back(canvas);
    // The stable sort keeps canvases of equal sort_order in the order Canvas::all() lists them.
    std::stable_sort(list.begin(), list.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
    return list;
}

}  // namespace ui
