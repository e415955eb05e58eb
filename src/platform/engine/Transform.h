#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class GameObject;

/// Position, rotation (Euler angles in degrees) and scale of an object relative to its
/// parent, and the parent/child links. Owned by its GameObject.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 local_position;
    Vec3 local_euler;  ///< degrees; applied z, then x, then y
    Vec3 local_scale{1, 1, 1};

    GameObject& object() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Moves this transform under parent (null: to the root). With keep_world, the world
    /// position stays where it was; otherwise the local values stay.
    void set_parent(Transform* parent, bool keep_world = false);

    /// World position.
    Vec3 position() const;
    void set_position(Vec3 world);
    /// World rotation as a matrix (parent rotations included).
    Mat3 rotation() const;
    /// World scale, ignoring any skew from rotated parents.
    Vec3 lossy_scale() const;
    /// A point given in this transform's local space, in world space.
    Vec3 transform_point(Vec3 local) const;
    /// The local +z axis in world space.
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    /// Adds to the local Euler angles.
    void rotate(Vec3 euler_degrees) { local_euler += euler_degrees; }

private:
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
