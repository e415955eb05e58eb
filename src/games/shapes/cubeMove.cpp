/*
 * Stores the scaled tilt once a frame and adds it to the body at each physics step, after start
 * has found the body.
 */
#include "games/shapes/cubeMove.h"

#include "games/shapes/TiltRule.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace games::shapes {

void cubeMove::start() {
    rb = object().get<engine::Rigidbody>();
    if (!rb)
        engine::current().report_programming_error("cubeMove on \"" + object().name() +
                                                   "\" needs a Rigidbody on its object");
    moveAllowed = true;
}

void cubeMove::update() {
    const engine::Vec2 increment = tilt_increment(engine::input().acceleration(), moveSpeedModifier);
    dirX = increment.x;
    diry = increment.y;
}

void cubeMove::fixed_update() {
    // moveAllowed is shared by the class, so another shape may have set it before this one's start
    // has run; the test of rb covers that gap.
    if (moveAllowed && rb) add_tilt_velocity(*rb, dirX, diry);
}

}  // namespace games::shapes
