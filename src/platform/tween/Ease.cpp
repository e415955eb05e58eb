/*
 * Supplies motion curves as plain functions of progress, some by running tweeny's easings from 0
 * to 1.
 */
#include "platform/tween/Ease.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include <tweeny/easing.h>

namespace tween::ease {

float linear(float t) {
    return t;
}

float out_expo(float t) {
    // tweeny's form stops at 1 - 2^-10; motions must land on their target.
    return t >= 1 ? 1.0f : tweeny::easing::exponentialOut.run(t, 0.0f, 1.0f);
}

float in_out_sine(float t) {
    return t >= 1 ? 1.0f : tweeny::easing::sinusoidalInOut.run(t, 0.0f, 1.0f);
}

float out_back(float t) {
    return t >= 1 ? 1.0f : tweeny::easing::backOut.run(t, 0.0f, 1.0f);
}

float out_elastic(float t) {
    return tweeny::easing::elasticOut.run(t, 0.0f, 1.0f);
}

// At t = 1 rest is 0, which leaves exactly 1; at 0.5 the result is already about 1.05. Above 1 the
// power of a negative rest would be NaN.
float spring(float t) {
    const float pi = std::numbers::pi_v<float>;
    const float rest = 1 - t;
    return (std::sin(t * pi * (0.2f + 2.5f * t * t * t)) * std::pow(rest, 2.2f) + t) * (1 + 1.2f * rest);
}

engine::Ease custom(std::function<float(float)> curve) {
    assert(curve && "tween::ease::custom needs a curve function");
    // With asserts compiled out, an empty curve falls back to linear.
    return curve ? engine::Ease(std::move(curve)) : engine::Ease(linear);
}

}  // namespace tween::ease
