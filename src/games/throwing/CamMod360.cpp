/*
 * Compares the main camera's aspect with a threshold once in awake, then adjusts the camera on its
 * own object and the panels.
 */
#include "games/throwing/CamMod360.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace games::throwing {

void CamMod360::awake() {
    scaled = {0.44f, 0.44f, 0.44f};
    render::Camera* main = render::Camera::main();
    render::Camera* own = object().get<render::Camera>();
    if (!main || !own) {
        engine::current().report_programming_error(
            "CamMod360 needs a main camera and a camera on its own object");
        return;
    }
    // A 16:9 view (about 1.78) leaves here unchanged; 4:3 (about 1.33) goes on to the narrow
    // settings.
    if (main->aspect() >= kNarrowAspect) return;
    own->field_of_view = kNarrowFieldOfView;
    for (engine::GameObject* panel : panels)
        if (panel) panel->transform().local_scale = scaled;
}

}  // namespace games::throwing
