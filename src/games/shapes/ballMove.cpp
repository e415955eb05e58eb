/*
 * Samples the tilt once a frame in update and spends the latest sample at each physics step in
 * fixed_update. Several steps between two frames therefore add the same increment again.
 */
#include "games/shapes/ballMove.h"

#include "games/shapes/TiltRule.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace games::shapes {

void ballMove::start() {
    rb = object().get<engine::Rigidbody>();
    if (!rb)
        engine::current().report_programming_error("ballMove on \"" + object().name() +
                                                   "\" needs a Rigidbody on its object");
    moveAllowed = true;
}

void ballMove::update() {
    const engine::Vec2 increment = tilt_increment(engine::input().acceleration(), moveSpeedModifier);
    dirX = increment.x;
    diry = increment.y;
}

void ballMove::fixed_update() {
    // start goes on after reporting a missing body, so the flag alone does not prove that rb is
    // set.
    if (moveAllowed && rb) add_tilt_velocity(*rb, dirX, diry);
}

}  // namespace games::shapes
