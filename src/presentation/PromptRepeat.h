#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace engine {
class Sound;
}

namespace presentation {

/// Says the question on screen again after a long pause without a touch, for a child who
/// cannot read it and has forgotten what was asked.
class PromptRepeat : public engine::Component {
public:
    /// The spoken question now on screen, or null while none is asked.
    std::function<engine::Sound*()> prompt;
    double again_after = 15;  ///< seconds without a touch

protected:
    void update() override;

private:
    engine::Sound* asked_ = nullptr;
    double due_ = 0;
};

}  // namespace presentation
