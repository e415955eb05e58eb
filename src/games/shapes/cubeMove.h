#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Rigidbody;
}

namespace games::shapes {

/// Tilt mover of a shape (a square or a triangle: it slides): the accelerometer's x and y, scaled,
/// are added to the body's velocity along the board's x and z at every physics step.
class cubeMove : public engine::Component {
public:
    engine::Rigidbody* rb = nullptr;  ///< the shape's own body, from its first frame
    float dirX = 0;                   ///< velocity added along x per physics step
    float diry = 0;                   ///< velocity added along z per physics step
    float moveSpeedModifier = 0.5f;   ///< factor on the accelerometer; the scene may set 0.2 to 2
    /// One for the whole class: set by the first shape's first frame, never cleared, so
    /// from then on every shape of this class moves.
    inline static bool moveAllowed = false;

protected:
    void start() override;
    void update() override;
    void fixed_update() override;
};

}  // namespace games::shapes
