#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A box of `size` metres (full edge lengths along the local axes), around `center`.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    ColliderShape shape() const override { return {.kind = ColliderShape::Kind::Box, .size = size}; }
};

}  // namespace engine
