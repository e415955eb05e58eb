/*
 * Looks up the body and the joystick once at the start, then turns the deflection into a force at
 * each physics step.
 */
#include "games/shapes/MyJoystick.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"

namespace games::shapes {

void MyJoystick::start() {
    rb = object().get<engine::Rigidbody>();
    if (!rb)
        engine::current().report_programming_error("MyJoystick on \"" + object().name() +
                                                   "\" needs a Rigidbody on its object");
    // A scene without a joystick simply has no joystick push.
    engine::GameObject* control = engine::current().find_with_tag("Joystick");
    // A tagged object without a Joystick component also gives null, which fixed_update takes as no
    // push.
    joystick = control ? control->get<ui::Joystick>() : nullptr;
}

void MyJoystick::fixed_update() {
    if (!joystick || !rb) return;
    // With speed 10, a deflection of 0.5 pushes with 5 newtons.
    rb->add_force({joystick->horizontal() * speed, 0, joystick->vertical() * speed});
}

}  // namespace games::shapes
