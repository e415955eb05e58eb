/*
 * Turns each motion into a small function of progress and hands it to the current engine's tween
 * runner. The starting value is read once, at the call, and each step on a transform writes an
 * absolute value computed from it, so two motions on the same field overwrite each other instead
 * of adding up. All motions pass through add, which settles the duration and the curve. Shakes and
 * punches run on linear progress, because their fading is part of the computed shape.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/services/Random.h"

namespace tween {

namespace {

using engine::GameObject;
using engine::Transform;

// This form gives a at t = 0 and b at t = 1 exactly; curves may overshoot, so t is not clamped.
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a * (1 - t) + b * t;
}
float lerp(float a, float b, float t) {
    return a * (1 - t) + b * t;
}

engine::TweenRunner& runner() {
    return engine::current().tweens();
}

// With asserts compiled out, a negative duration becomes 0; an empty ease becomes linear.
Id add(GameObject& object, float seconds, Ease ease, std::function<void(float)> apply, Done on_complete) {
    assert(seconds >= 0 && "a tween's duration is in seconds and cannot be negative");
    return runner().add(object, std::max(0.0f, seconds), ease ? std::move(ease) : Ease(ease::linear),
                        std::move(apply), std::move(on_complete));
}

float largest_angle(Vec3 euler) {
    return std::max({std::abs(euler.x), std::abs(euler.y), std::abs(euler.z)});
}

/// Turning points of a shake: offsets from the start, fading in size, ending at zero.
std::vector<Vec3> shake_points(float seconds, Vec3 strength, int vibrato, float randomness) {
    // At least two, so that one real jolt lies between the zero ends. 10 jolts a second over 0.5 s
    // give 5: four offsets with fades 1, 0.8, 0.6 and 0.4, so six points with the ends.
    const int jolts = std::max(2, static_cast<int>(std::lround(vibrato * seconds)));
    engine::Random& random = engine::current().random();
    std::vector<Vec3> points{Vec3{}};
    float angle = random.range(0.0f, 360.0f);
    for (int i = 1; i < jolts; ++i) {
        const float fade = 1.0f - static_cast<float>(i - 1) / jolts;
        const float radians = angle * engine::kDegToRad;
        const Vec3 direction{std::cos(radians), std::sin(radians), random.range(-1.0f, 1.0f)};
        points.push_back(scale(direction, strength) * fade);
        // Each jolt goes roughly the other way, turned by up to `randomness` degrees.
        angle += 180.0f + random.range(-randomness, randomness);
    }
    points.push_back(Vec3{});
    return points;
}

// Needs at least two points. With six, t = 0.5 gives s = 2.5, halfway from point 2 to point 3; at
// t = 1 the index is held at the last pair, so the read stays inside the list.
Vec3 along(const std::vector<Vec3>& points, float t) {
    const float segments = static_cast<float>(points.size() - 1);
    const float s = std::clamp(t, 0.0f, 1.0f) * segments;
    const auto i = std::min(static_cast<std::size_t>(s), points.size() - 2);
    return lerp(points[i], points[i + 1], s - static_cast<float>(i));
}

/// A fading sine: `half_swings` lobes over t in [0, 1]; the lobes below zero are scaled
/// by elasticity. Zero at both ends.
float punch_wave(float t, int half_swings, float elasticity) {
    // A whole number of lobes brings the sine back to zero at the end. With 5 lobes t = 0.1 gives
    // 0.9, and t = 0.3 gives -0.7 times elasticity.
    const float wave = std::sin(std::numbers::pi_v<float> * static_cast<float>(half_swings) * t);
    return (1 - t) * (wave < 0 ? wave * elasticity : wave);
}

}  // namespace

// The step keeps a bare pointer to the transform and counts on the runner to drop the motion when
// the object goes.
Id move_to(GameObject& object, Vec3 world_target, float seconds, Ease ease, Done on_complete) {
    Transform* transform = &object.transform();
    const Vec3 start = transform->position();
    return add(
        object, seconds, std::move(ease),
        [=](float e) { transform->set_position(lerp(start, world_target, e)); }, std::move(on_complete));
}

Id move_local_to(GameObject& object, Vec3 local_target, float seconds, Ease ease, Done on_complete) {
    Transform* transform = &object.transform();
    const Vec3 start = transform->local_position;
    return add(
        object, seconds, std::move(ease),
        [=](float e) { transform->local_position = lerp(start, local_target, e); }, std::move(on_complete));
}

// Angles are not wrapped: 20 degrees added to 350 end at 370.
Id rotate_by(GameObject& object, Vec3 euler_degrees, float seconds, Ease ease, Done on_complete) {
    Transform* transform = &object.transform();
    const Vec3 start = transform->local_euler;
    return add(
        object, seconds, std::move(ease),
        [=](float e) { transform->local_euler = start + euler_degrees * e; }, std::move(on_complete));
}

Id rotate_by_speed(GameObject& object, Vec3 euler_degrees, float degrees_per_second, Done on_complete) {
    assert(degrees_per_second > 0 && "rotate_by_speed needs a speed above zero (degrees per second)");
    // The widest axis sets the time: (0, -180, 90) at 90 degrees a second takes 2 s, and the other
    // axes turn slower to finish together.
    const float seconds = degrees_per_second > 0 ? largest_angle(euler_degrees) / degrees_per_second : 0.0f;
    return rotate_by(object, euler_degrees, seconds, ease::linear, std::move(on_complete));
}

Id scale_to(GameObject& object, Vec3 target, float seconds, Ease ease, Done on_complete) {
    Transform* transform = &object.transform();
    const Vec3 start = transform->local_scale;
    return add(
        object, seconds, std::move(ease), [=](float e) { transform->local_scale = lerp(start, target, e); },
        std::move(on_complete));
}

Id shake_position(GameObject& object, float seconds, Vec3 strength, int vibrato, float randomness,
                  Done on_complete) {
    Transform* transform = &object.transform();
    const Vec3 start = transform->local_position;
    // Drawn once, up front, and shared by all copies of the step, so the path stays the same from
    // frame to frame.
    auto points = std::make_shared<const std::vector<Vec3>>(
        shake_points(seconds, strength, vibrato, std::clamp(randomness, 0.0f, 180.0f)));
    return add(
        object, seconds, ease::linear,
        [=](float t) { transform->local_position = t >= 1 ? start : start + along(*points, t); },
        std::move(on_complete));
}

Id punch_scale(GameObject& object, Vec3 punch, float seconds, int vibrato, float elasticity,
               Done on_complete) {
    Transform* transform = &object.transform();
    const Vec3 start = transform->local_scale;
    // At least one lobe, or a short punch would round to 0 and show nothing.
    const int half_swings = std::max(1, static_cast<int>(std::lround(vibrato * seconds)));
    const float bounce = std::clamp(elasticity, 0.0f, 1.0f);
    return add(
        object, seconds, ease::linear,
        [=](float t) {
            transform->local_scale = t >= 1 ? start : start + punch * punch_wave(t, half_swings, bounce);
        },
        std::move(on_complete));
}

Id value(GameObject& owner, float from, float to, float seconds, Ease ease, std::function<void(float)> apply,
         Done on_complete) {
    assert(apply && "tween::value needs a function that receives the value");
    return add(
        owner, seconds, std::move(ease),
        [=, apply = std::move(apply)](float e) {
            // A curve that overshoots passes values beyond `to`: out_back from 0 to 100 reaches
            // about 110.
            if (apply) apply(lerp(from, to, e));
        },
        std::move(on_complete));
}

void cancel(Id id) {
    runner().cancel(id);
}

bool running(Id id) {
    return runner().running(id);
}

}  // namespace tween
