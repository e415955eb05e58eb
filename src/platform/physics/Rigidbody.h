#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

/// Locks movement along chosen world axes (a shape kept on a board plane locks y).
struct AxisLocks {
    bool x = false, y = false, z = false;
};

/// Makes its object a simulated body. The body's shape is made of the colliders on its
/// object and on children without a Rigidbody of their own; trigger colliders stay
/// separate volumes. Settings are read at every physics step, except mass and
/// is_kinematic, whose change rebuilds the body (it then reports touches anew).
///
/// Drag, each step of dt seconds:  v ← v / (1 + drag·dt) + (g + F/m)·dt + J/m,
/// where F is the force added for the step and J the impulse; the same rule with
/// angular_drag slows rotation.
class Rigidbody : public Component {
public:
    /// Kilograms; must be above zero for a dynamic body.
    float mass = 1;
    /// A kinematic body follows its Transform (moved by code or tweens), pushes dynamic
    /// bodies and reports touches with static colliders, triggers and other kinematic bodies.
    bool is_kinematic = false;
    bool use_gravity = true;
    /// Linear drag per second, 0 for none; a few units make a rolling shape gentle to steer.
    float drag = 0;
    float angular_drag = 0.05f;
    /// Keeps the body upright: no rotation at all.
    bool freeze_rotation = false;
    AxisLocks freeze_position;

    /// World velocity in m/s as of the latest physics step, or as last set.
    Vec3 velocity() const { return velocity_; }
    /// Replaces the velocity before the next step.
    void set_velocity(Vec3 metres_per_second);
    /// Radians per second about the world axes.
    Vec3 angular_velocity() const { return angular_velocity_; }
    void set_angular_velocity(Vec3 radians_per_second);
    /// A force in newtons at the centre, applied during the next physics step only; call
    /// it every fixed_update for a continuous push. Forces added in one step sum up.
    void add_force(Vec3 newtons);
    /// A sudden push in newton-seconds, changing the velocity by J/m at the next step.
    void add_force_impulse(Vec3 newton_seconds);
    /// Moves the object to a world position; a kinematic body sweeps there during the
    /// next step (touching what lies between), a dynamic one is placed there.
    void move_position(Vec3 world);

protected:
    void awake() override;

private:
    friend class PhysicsWorld;
    Vec3 velocity_;
    Vec3 angular_velocity_;
    Vec3 force_;
    Vec3 impulse_;
    bool velocity_set_ = false;
    bool angular_velocity_set_ = false;
};

}  // namespace engine
