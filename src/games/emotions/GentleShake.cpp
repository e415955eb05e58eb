/*
 * Moves a UI element sideways along a sine that fades out while a tween runs from 0 to 1. Each
 * wobble is measured from the place stored in awake, not from the current one, so a restart in
 * mid-swing does not shift the element for good.
 */
#include "games/emotions/GentleShake.h"

#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace games::emotions {

namespace {
constexpr float kSwings = 3;  // back-and-forth swings in one wobble
}

const engine::Operations& GentleShake::operations() const {
    static const auto table =
        engine::Operations::of<GentleShake>("GentleShake", {{"Shake", &GentleShake::Shake}});
    return table;
}

void GentleShake::awake() {
    if (auto* rect = object().get<ui::RectTransform>()) rest_ = rect->anchored_position;
}

void GentleShake::Shake() {
    auto* rect = object().get<ui::RectTransform>();
    if (!rect) return;
    tween::cancel(running_);
    const engine::Vec2 rest = rest_;
    const float strength_now = strength;
    running_ = tween::value(
        object(), 0, 1, seconds, tween::ease::linear,
        [rect, rest, strength_now](float t) {
            const float swing = std::sin(t * kSwings * 2 * std::numbers::pi_v<float>);
            // At t = 1/12 the sine has its first peak: strength 22 gives 22 * 11/12, about 20
            // units.
            rect->anchored_position = {rest.x + strength_now * (1 - t) * swing, rest.y};
        },
        [rect, rest] { rect->anchored_position = rest; });
}

}  // namespace games::emotions
