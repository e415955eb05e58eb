#pragma once

#include <functional>

#include "platform/engine/Tween.h"

/// Easing curves: each maps progress t in [0, 1] to eased progress, 0 at t = 0 and 1 at
/// t = 1 exactly (some overshoot in between). Pass them where an engine::Ease is asked.
namespace tween::ease {

/// t.
float linear(float t);
/// Exponential ease-out, 1 - 2^(-10 t); the default curve of every motion.
float out_expo(float t);
/// Sine ease-in-out, (1 - cos(pi t)) / 2.
float in_out_sine(float t);
/// Ease-out that overshoots by about 10 % before settling.
float out_back(float t);
/// Ease-out that rings around the target like a plucked spring (period 0.3 of the tween).
float out_elastic(float t);
/// The cards' slide: overshoots the target and settles,
/// (sin(t pi (0.2 + 2.5 t^3)) (1 - t)^2.2 + t) (1 + 1.2 (1 - t)).
float spring(float t);
/// A curve given by the caller, used as it is (it should give 0 at 0 and 1 at 1).
engine::Ease custom(std::function<float(float)> curve);

}  // namespace tween::ease
