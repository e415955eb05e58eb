#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A capsule along the local y axis: `height` metres end to end (caps included), `radius`
/// metres round. A height below twice the radius makes a ball.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    ColliderShape shape() const override {
        return {.kind = ColliderShape::Kind::Capsule, .radius = radius, .height = height};
    }
};

}  // namespace engine
