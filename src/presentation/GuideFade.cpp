/*
 * Lowers the alpha of two optional images from 1 to 0 on the engine clock, counted anew from each
 * enabling.
 */
#include "presentation/GuideFade.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

namespace presentation {

void GuideFade::fit(double hidden_after, double shown_after) {
    // Hidden after 5 s and shown after 0.5 s with a 0.4 s fade gives 4.1; a result of 0 makes
    // update skip the fade.
    fade_after = std::max(0.0, hidden_after - shown_after - fade_seconds);
}

void GuideFade::on_enable() {
    shown_at_ = engine::current().time();
    set_alpha(1);
}

void GuideFade::update() {
    if (fade_after <= 0) return;
    const double into = engine::current().time() - shown_at_ - fade_after;
    set_alpha(static_cast<float>(1 - std::clamp(into / fade_seconds, 0.0, 1.0)));
}

void GuideFade::set_alpha(float alpha) {
    if (frame) frame->color.a = alpha;
    if (picture) picture->color.a = alpha;
}

}  // namespace presentation
