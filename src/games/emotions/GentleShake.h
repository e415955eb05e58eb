#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Tween.h"

namespace games::emotions {

/// A small sideways wobble of a UI element (a wrong face), so that a wrong touch is
/// answered kindly: it says "not this one" without a scolding sound or a red cross.
class GentleShake : public engine::Component {
public:
    float strength = 22;  ///< layout units at the strongest jolt
    float seconds = 0.45f;

    /// Starts the wobble from the element's resting place (a running one starts over).
    void Shake();

    const engine::Operations& operations() const override;

protected:
    void awake() override;

private:
    engine::Vec2 rest_;
    engine::TweenRunner::Id running_ = 0;
};

}  // namespace games::emotions
