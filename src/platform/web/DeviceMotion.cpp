#include "platform/web/DeviceMotion.h"

#include <emscripten.h>

namespace web {

namespace {
constexpr float kStandardGravity = 9.80665f;
}

std::optional<engine::Vec3> device_motion() {
    if (!EM_ASM_INT({ return Module.oyunlabPage.motion ? 1 : 0; })) return std::nullopt;
    const double x = EM_ASM_DOUBLE({ return Module.oyunlabPage.motion.x; });
    const double y = EM_ASM_DOUBLE({ return Module.oyunlabPage.motion.y; });
    const double z = EM_ASM_DOUBLE({ return Module.oyunlabPage.motion.z; });
    // The browser reports the reaction to gravity (+z when flat), as SDL's sensors do.
    return engine::Vec3{float(-x) / kStandardGravity, float(-y) / kStandardGravity, float(-z) / kStandardGravity};
}

}  // namespace web
