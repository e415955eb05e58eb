#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A flat-ended cylinder (a disc, a can) along the local y axis: `height` metres tall,
/// `radius` metres round.
class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 1;
    ColliderShape shape() const override {
        return {.kind = ColliderShape::Kind::Cylinder, .radius = radius, .height = height};
    }
};

}  // namespace engine
