/*
 * Turns a device tilt into a velocity step and adds it to a body. The device's y axis drives the
 * board's z.
 */
#include "games/shapes/TiltRule.h"

#include "platform/physics/Rigidbody.h"

namespace games::shapes {

engine::Vec2 tilt_increment(engine::Vec3 acceleration, float move_speed_modifier) {
    return {acceleration.x * move_speed_modifier, acceleration.y * move_speed_modifier};
}

void add_tilt_velocity(engine::Rigidbody& body, float dir_x, float dir_z) {
    const engine::Vec3 v = body.velocity();
    // With a modifier of 0.5, a reading of 0.2 adds 0.1 on each call.
    body.set_velocity({v.x + dir_x, 0, v.z + dir_z});
}

}  // namespace games::shapes
