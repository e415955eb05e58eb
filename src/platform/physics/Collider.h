#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Rigidbody;

/// The geometry a collider asks the physics world to build, in the collider's own units
/// (metres, before its object's scale).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Cylinder };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};   ///< Box: full edge lengths
    float radius = 0.5f;  ///< Sphere, Capsule, Cylinder
    float height = 2;     ///< Capsule (end to end) and Cylinder, along the local y axis
};

/// Base of the colliders: a solid shape, or a trigger volume when `is_trigger` is set.
/// Without a Rigidbody on its object or above it, a collider is static (walls, boards,
/// targets) and follows its Transform if moved. Under a Rigidbody it becomes part of that
/// body. Fields are read when the physics world builds the body (the step after the
/// collider was added); changing them later has no effect.
class Collider : public Component {
public:
    /// Centre of the shape in the object's local space (scaled with the object).
    Vec3 center;
    /// A trigger volume reports on_trigger_enter and never pushes anything.
    bool is_trigger = false;
    /// Friction coefficient, usually 0 to 1; the two touching values are multiplied. A
    /// Rigidbody made of several colliders takes the first one's friction and restitution.
    float friction = 0.5f;
    /// Bounciness, 0 (none) to 1 (full); the two touching values are multiplied.
    float restitution = 0;

    /// The body this collider belongs to; null for a static collider or before the first
    /// physics step after it was added.
    Rigidbody* attached_rigidbody() const { return attached_; }

    virtual ColliderShape shape() const = 0;

protected:
    void awake() override;

private:
    friend class PhysicsWorld;
    Rigidbody* attached_ = nullptr;
};

}  // namespace engine
