#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

/// A small animation state machine: each named trigger starts a clip; a clip shows its
/// progress through `apply` for `duration` seconds of game time, and its end calls the
/// operation `end_operation` on the components of the animator's own object. A trigger
/// set while a clip plays starts its clip when the current one ends.
class Animator : public Component {
public:
    struct Clip {
        std::string trigger;
        float duration = 1;
        std::function<void(float progress)> apply;  ///< progress in [0, 1]
        std::string end_operation;                  ///< empty: nothing is called
    };

    void add_clip(Clip clip) { clips_.push_back(std::move(clip)); }
    /// Starts the trigger's clip. An unknown trigger is a programming error.
    void set_trigger(std::string_view trigger);
    bool playing() const { return current_ >= 0; }
    /// One frame of animation; the engine calls it in the tweens-and-animators stage.
    void advance(float dt);

protected:
    void awake() override;

private:
    int find_clip(std::string_view trigger) const;
    void finish_current();

    std::vector<Clip> clips_;
    int current_ = -1;
    int pending_ = -1;
    float elapsed_ = 0;
};

}  // namespace engine
