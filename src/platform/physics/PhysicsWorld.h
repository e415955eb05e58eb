#pragma once

#include <cstddef>
#include <memory>

#include "platform/engine/Math.h"
#include "platform/engine/Subsystem.h"

namespace engine {

class Collider;
class Rigidbody;

struct PhysicsSettings {
    /// Acceleration of bodies with use_gravity, m/s².
    Vec3 gravity{0, -9.81f, 0};
};

/// The 3D physics of one engine, on Bullet. Constructing it installs it in the engine
/// (`PhysicsWorld physics(engine);`, before the first scene loads; the active scene's
/// colliders are picked up if one is loaded already); destroying it uninstalls it.
///
/// Each fixed step of dt seconds: bodies join or leave the simulation as their objects
/// are shown, hidden, destroyed or unloaded; static colliders, triggers and kinematic
/// bodies take their pose from their Transform; settings, velocities and forces go to the
/// dynamic bodies; Bullet advances exactly dt in one step; dynamic bodies write their pose
/// back to their Transform; then the touches are compared with the previous step and the
/// enter events are dispatched (never from inside Bullet). Bullet finds contacts before it
/// moves the bodies, so a touch is reported in the step after the one that made it.
///
/// Events: a pair of colliders that starts touching is reported once, to every component
/// of both objects (and of the Rigidbody's object when the collider sits on a child);
/// leaving and touching again reports again. A collision without a contact point is not
/// reported. Events of one step all reach their hearers, even when a hearer destroys the
/// other object; from the next step a destroyed or hidden object has no body.
///
/// Destroy it before its engine (declare it after the engine or test world).
///
/// Collision rules: dynamic bodies meet everything; kinematic bodies meet static
/// colliders, triggers and each other too, so a tween-moved throwable reports its strikes;
/// static colliders and triggers never meet each other.
class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Engine& engine, PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world installed in this engine, or null.
    static PhysicsWorld* of(const Engine& engine);
    /// Called by Collider and Rigidbody when they awake: joins the engine's world, if any.
    static void enlist(const Engine& engine, Collider& collider);
    static void enlist(const Engine& engine, Rigidbody& body);

    Vec3 gravity() const;
    void set_gravity(Vec3 metres_per_second_squared);
    /// Collision objects taking part in the simulation now (bodies, static colliders and
    /// trigger volumes; a Rigidbody counts once however many colliders it has).
    std::size_t body_count() const;
    /// Collider pairs touching after the latest step.
    std::size_t touching_pair_count() const;

    void physics_step(Engine& engine, float dt) override;
    void object_leaving(GameObject& object) override;

private:
    struct Body;
    struct Impl;
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
