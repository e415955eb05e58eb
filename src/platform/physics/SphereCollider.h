#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A ball of `radius` metres around `center`; scaled by the largest axis of its object.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override { return {.kind = ColliderShape::Kind::Sphere, .radius = radius}; }
};

}  // namespace engine
