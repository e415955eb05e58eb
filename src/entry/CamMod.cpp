/*
 * Changes the orthographic size of its own object's camera once, on awake, when the main camera's
 * view is narrow.
 */
#include "entry/CamMod.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace entry {

void CamMod::awake() {
    render::Camera* main = render::Camera::main();
    render::Camera* own = object().get<render::Camera>();
    if (!main || !own) {
        engine::current().report_programming_error(
            "CamMod needs a main camera and a camera on its own object");
        return;
    }
    // The aspect comes from the main camera: 4:3 (about 1.33) changes the size, 16:9 (about 1.78)
    // leaves it.
    if (main->aspect() < kNarrowAspect) own->orthographic_size = kNarrowOrthographicSize;
}

}  // namespace entry
