#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class GameObject;

/// One point where two bodies touched in a physics step, in world coordinates.
struct ContactPoint {
    Vec3 point;
    Vec3 normal;
};

/// What a component is told when its body starts touching another one.
struct Collision {
    GameObject* other = nullptr;
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
