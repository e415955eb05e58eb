#pragma once

#include <vector>

#include "platform/engine/Scene.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace games::throwing {

/// Creates a copy of one of the first three templates, drawn uniformly, at the world
/// position and rotation of `at`. Null (after reporting the wiring fault) when there are
/// fewer than three templates or no place.
engine::GameObject* spawn_from_first_three(const std::vector<const engine::ObjectTemplate*>& objects,
                                           const engine::Transform* at);

}  // namespace games::throwing
