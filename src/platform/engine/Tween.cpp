/*
 * Advances tweens and hands their eased progress to callbacks. Each update adds dt to the elapsed
 * time and passes the resulting fraction through the ease to apply; at 1 the tween is removed and
 * on_complete runs. Ids are never reused by add, so they find an entry again after callbacks have
 * changed the list.
 */
#include "platform/engine/Tween.h"

#include <algorithm>

namespace engine {

TweenRunner::Id TweenRunner::add(GameObject& target, float duration, Ease ease,
                                 std::function<void(float)> apply, std::function<void()> on_complete) {
    const Id id = next_id_++;
    tweens_.push_back({id, &target, duration, 0, std::move(ease), std::move(apply), std::move(on_complete)});
    return id;
}

void TweenRunner::update(float dt) {
    // Callbacks may add or cancel tweens: walk by id over a snapshot of the ids.
    std::vector<Id> ids;
    ids.reserve(tweens_.size());
    for (const auto& t : tweens_) ids.push_back(t.id);
    for (Id id : ids) {
        auto it = std::find_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == id; });
        if (it == tweens_.end()) continue;
        it->elapsed += dt;
        // A duration of zero or less finishes at once; with duration 2, elapsed 0.5 gives 0.25,
        // and overshoot is held at 1.
        const float t = it->duration <= 0 ? 1.0f : std::min(1.0f, it->elapsed / it->duration);
        const float eased = it->ease ? it->ease(t) : t;
        // Copied, since apply may cancel its own tween or make the vector reallocate while
        // running.
        auto apply = it->apply;
        if (apply) apply(eased);
        if (t >= 1.0f) {
            auto done =
                std::find_if(tweens_.begin(), tweens_.end(), [&](const Tween& x) { return x.id == id; });
            // A tween cancelled by its own apply gets no on_complete.
            if (done == tweens_.end()) continue;
            auto on_complete = std::move(done->on_complete);
            tweens_.erase(done);
            if (on_complete) on_complete();
        }
    }
}

void TweenRunner::cancel(Id id) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.id == id; });
}

void TweenRunner::forget(const GameObject& target) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.target == &target; });
}

bool TweenRunner::running(Id id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == id; });
}

}  // namespace engine
