/*
 * Plays one clip at a time and lets one more wait. set_trigger() starts or queues a clip,
 * advance() moves it on, and finish_current() switches to the waiting clip before it calls the end
 * operation. current_ and pending_ are indices into clips_, with -1 for none.
 */
#include "platform/engine/Animator.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace engine {

void Animator::awake() {
    Engine::current().register_animator(*this);
}

int Animator::find_clip(std::string_view trigger) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].trigger == trigger) return static_cast<int>(i);
    return -1;
}

void Animator::set_trigger(std::string_view trigger) {
    const int clip = find_clip(trigger);
    if (clip < 0) {
        Engine::current().report_programming_error("animator on \"" + object().name() +
                                                   "\" has no trigger \"" + std::string(trigger) + "\"");
        return;
    }
    if (current_ >= 0) {
        // There is a single waiting place: a second trigger set during the same clip replaces the
        // first.
        pending_ = clip;
        return;
    }
    current_ = clip;
    elapsed_ = 0;
    if (clips_[clip].apply) clips_[clip].apply(0);
}

void Animator::advance(float dt) {
    if (current_ < 0) return;
    elapsed_ += dt;
    const Clip& clip = clips_[current_];
    // A duration of zero or less is complete at the first advance and is never divided by.
    const float progress = clip.duration <= 0 ? 1.0f : std::min(1.0f, elapsed_ / clip.duration);
    if (clip.apply) clip.apply(progress);
    if (progress >= 1.0f) finish_current();
}

void Animator::finish_current() {
    const std::string operation = clips_[current_].end_operation;
    // The state is settled before the operation runs, so an operation that sets a trigger starts
    // its clip at once or queues it behind the one just begun.
    current_ = -1;
    if (pending_ >= 0) {
        current_ = std::exchange(pending_, -1);
        elapsed_ = 0;
    }
    if (operation.empty()) return;
    bool called = false;
    for (const auto& component : object().components())
        if (component->operations().find_call(operation)) {
            component->call(operation);
            called = true;
        }
    if (!called)
        Engine::current().report_programming_error(
            "animator on \"" + object().name() +
            "\": no component of the object has the clip-end operation \"" + operation + "\"");
}

}  // namespace engine
