/*
 * Collects what game code asks of a body until a physics step: a set velocity replaces the earlier
 * one, while forces and impulses add up.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::awake() {
    PhysicsWorld::enlist(object().scene().engine(), *this);
}

void Rigidbody::set_velocity(Vec3 metres_per_second) {
    velocity_ = metres_per_second;
    // Tells a requested velocity apart from no request, so that setting zero still counts.
    velocity_set_ = true;
}

void Rigidbody::set_angular_velocity(Vec3 radians_per_second) {
    angular_velocity_ = radians_per_second;
    angular_velocity_set_ = true;
}

void Rigidbody::add_force(Vec3 newtons) {
    force_ += newtons;
}

void Rigidbody::add_force_impulse(Vec3 newton_seconds) {
    impulse_ += newton_seconds;
}

void Rigidbody::move_position(Vec3 world) {
    transform().set_position(world);
}

}  // namespace engine
