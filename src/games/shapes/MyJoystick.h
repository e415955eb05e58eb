#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine
namespace ui {
class Joystick;
}

namespace games::shapes {

/// Joystick mover of a shape: the on-screen joystick tagged "Joystick" pushes the body
/// with a force along the board's x and z at every physics step; released, the shape
/// coasts until drag and friction stop it.
class MyJoystick : public engine::Component {
public:
    float speed = 0;                       ///< newtons per unit of deflection (scene)
    ui::Joystick* joystick = nullptr;      ///< the control tagged "Joystick", from the first frame
    engine::Rigidbody* rb = nullptr;       ///< the shape's own body, from the first frame
    engine::GameObject* jstick = nullptr;  ///< not read
    engine::Vec2 joystickPosition;         ///< not read

protected:
    void start() override;
    void fixed_update() override;
};

}  // namespace games::shapes
