/*
 * Projects a world point through the main camera each frame and moves a canvas element there by
 * its anchors. follow() leaves the element where it was when there is no rectangle, camera, screen
 * size or projection of the point.
 */
#include "presentation/OverWorldPoint.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Builders.h"
#include "platform/ui/RectTransform.h"

namespace presentation {

void OverWorldPoint::follow() {
    auto* rect = object().get<ui::RectTransform>();
    render::Camera* camera = render::Camera::main();
    const engine::Vec2 screen = engine::input().screen_size();
    if (!rect || !camera || screen.x <= 0 || screen.y <= 0) return;
    const auto seen = camera->world_to_screen(target ? target->position() : point);
    if (!seen) return;
    // Anchors are fractions of the canvas, so the place holds at any canvas scale.
    const engine::Vec2 at{seen->pixel.x / screen.x, 1 - seen->pixel.y / screen.y};
    // Equal anchors pin the element to a single point. Screen y is turned over: pixel (200, 150)
    // on an 800 x 600 screen gives (0.25, 0.75).
    rect->anchor_min = at;
    rect->anchor_max = at;
    rect->anchored_position = {};
}

OverWorldPoint& add_over_world_point(engine::Scene& scene, engine::GameObject& canvas, std::string name,
                                     float size) {
    engine::GameObject& element =
        ui::element(scene, canvas, std::move(name), ui::anchor_center({}, {size, size}));
    return element.add<OverWorldPoint>();
}

}  // namespace presentation
