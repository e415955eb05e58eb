#pragma once

#include "platform/engine/Math.h"

namespace engine {
class Rigidbody;
}

namespace games::shapes {

/// The tilt movers' rule, shared by cubeMove and ballMove.
///
/// The velocity added along the board's x and z at each physics step: the device's x and
/// y axes scaled by the modifier.
engine::Vec2 tilt_increment(engine::Vec3 acceleration, float move_speed_modifier);

/// Adds the increment to the body's velocity once, unscaled by the step's length (a steady
/// tilt keeps accelerating; drag and friction hold it back), and zeroes its vertical part.
void add_tilt_velocity(engine::Rigidbody& body, float dir_x, float dir_z);

}  // namespace games::shapes
