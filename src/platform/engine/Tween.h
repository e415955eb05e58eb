#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class GameObject;

/// An easing curve: maps progress in [0, 1] to eased progress (may overshoot).
using Ease = std::function<float(float)>;

/// Runs tweens in game time. A tween belongs to an object and dies with it.
class TweenRunner {
public:
    using Id = std::uint64_t;

    /// Calls apply(ease(t)) every frame with t from 0 to 1 over `duration` seconds of game
    /// time (the last call has t = 1 exactly), then on_complete.
    Id add(GameObject& target, float duration, Ease ease, std::function<void(float)> apply,
           std::function<void()> on_complete = {});
    void update(float dt);
    void cancel(Id id);
    void forget(const GameObject& target);
    bool running(Id id) const;
    std::size_t size() const { return tweens_.size(); }
    void clear() { tweens_.clear(); }

private:
    struct Tween {
        Id id;
        GameObject* target;
        float duration;
        float elapsed;
        Ease ease;
        std::function<void(float)> apply;
        std::function<void()> on_complete;
    };
    std::vector<Tween> tweens_;
    Id next_id_ = 1;
};

}  // namespace engine
