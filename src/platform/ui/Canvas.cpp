/*
 * Keeps the list of canvases and works out how layout units map to pixels. awake() and
 * on_destroy() add and remove entries in one list shared by all scenes.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace ui {

namespace {
std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

const std::vector<Canvas*>& Canvas::all() {
    return registry();
}
void Canvas::awake() {
    registry().push_back(this);
}
void Canvas::on_destroy() {
    std::erase(registry(), this);
}

// The lower limit is applied last, so it wins over max_scale. On a 2560x1080 screen the default
// reference gives min(1.33, 1) = 1.
float Canvas::scale_factor(engine::Vec2 screen) const {
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1;
    const float fits = std::min(screen.x / reference_resolution.x, screen.y / reference_resolution.y);
    const float capped = max_scale > 0 ? std::min(fits, max_scale) : fits;
    return min_scale > 0 ? std::max(capped, min_scale) : capped;
}

engine::Vec2 Canvas::size_in_units(engine::Vec2 screen) const {
    const float k = scale_factor(screen);
    // A screen without area gives a scale of 0, which must not be divided by.
    return k > 0 ? engine::Vec2{screen.x / k, screen.y / k} : reference_resolution;
}

Canvas* Canvas::of(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* canvas = t->object().get<Canvas>()) return canvas;
    return nullptr;
}

}  // namespace ui
