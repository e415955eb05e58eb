#include "entry/ExitPanelAnim.h"

#include "platform/engine/GameObject.h"

namespace entry {

namespace {
// The panel swells to 1.02 of its width and height (depth unchanged) and springs back.
// The tween adds its punch to the scale, so it is given the swell beyond 1.
constexpr engine::Vec3 kSwell{1.02f, 1.02f, 1.0f};
constexpr float kSeconds = 0.5f;
}  // namespace

void ExitPanelAnim::on_enable() {
    engine::Vec3& scale = object().transform().local_scale;
    if (!rest_scale_) rest_scale_ = scale;
    tween::cancel(swell_);
    scale = *rest_scale_;
    swell_ = tween::punch_scale(object(), {kSwell.x - 1, kSwell.y - 1, kSwell.z - 1}, kSeconds);
}

}  // namespace entry
