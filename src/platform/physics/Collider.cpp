/*
 * Puts an awakening collider on its engine's physics waiting list; without a world, nothing
 * happens.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

void Collider::awake() {
    PhysicsWorld::enlist(object().scene().engine(), *this);
}

}  // namespace engine
