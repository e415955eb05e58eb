/*
 * Runs a Bullet dynamics world in step with the engine's scene objects. Colliders and rigidbodies
 * enlist in waiting lists, and the next step turns them into Body records that own their Bullet
 * shapes and objects. A step then matches world membership to the objects in play, copies
 * Transforms and forces into Bullet, simulates, copies results back and records touches; the
 * handlers run last. Bullet's user pointers lead back to the Body records, so a record must keep
 * its address while its object is in the world. When a scene object leaves, the parts that stay
 * are queued for rebuilding.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactEvents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Log.h"

namespace engine {

namespace {

// Bullet keeps contact points a couple of centimetres beyond the surfaces; only points
// this close count as the shapes meeting.
constexpr float kMeetDistance = 0.005f;

// Collision groups: static colliders and triggers never meet each other; kinematic bodies
// meet everything, which Bullet's default filters would not allow.
constexpr int kDynamicGroup = 1;
constexpr int kKinematicGroup = 2;
constexpr int kStaticGroup = 4;
constexpr int kTriggerGroup = 8;
// The mask of static colliders and triggers. Bullet pairs two objects only if each one's mask
// holds the other's group: a wall (4) against a trigger (8) fails, since 3 & 8 is 0.
constexpr int kMovingGroups = kDynamicGroup | kKinematicGroup;
constexpr int kAllGroups = kDynamicGroup | kKinematicGroup | kStaticGroup | kTriggerGroup;

// The list of live worlds, which lets a component find its world from the engine alone. Being a
// function-local static, it is made on first use, whatever the start-up order.
std::vector<std::pair<const Engine*, PhysicsWorld*>>& installed() {
    static std::vector<std::pair<const Engine*, PhysicsWorld*>> worlds;
    return worlds;
}

btVector3 to_bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 from_bt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

btMatrix3x3 to_bt(const Mat3& m) {
    return {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1],
            m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
}

Mat3 from_bt(const btMatrix3x3& b) {
    Mat3 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] = b[i][j];
    return m;
}

// Inverse of Mat3::from_euler_degrees (R = Ry·Rx·Rz), in degrees.
Vec3 euler_degrees_of(const Mat3& r) {
    // Rounding can leave a matrix entry slightly above 1, for which asin would return NaN.
    const float sin_x = std::clamp(-r.m[1][2], -1.0f, 1.0f);
    const float x = std::asin(sin_x);
    float y, z;
    // The limit lies at a pitch of about 89.2 degrees. Beyond it the cosine of x is nearly zero,
    // and both atan2 calls below would work on rounding noise.
    if (std::abs(sin_x) < 0.9999f) {
        y = std::atan2(r.m[0][2], r.m[2][2]);
        z = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        // Looking straight up or down: only y + z is defined, so all of it goes to y.
        y = std::atan2(-r.m[2][0], r.m[0][0]);
        z = 0;
    }
    return Vec3{x, y, z} * (1 / kDegToRad);
}

btTransform pose_of(const Transform& t) {
    return btTransform(to_bt(t.rotation()), to_bt(t.position()));
}

Vec3 abs(Vec3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// Builds the Bullet shape at its final world size, because Bullet poses carry no scale. Negative
// scales (mirrored objects) count by their absolute value.
std::unique_ptr<btCollisionShape> make_shape(const ColliderShape& s, Vec3 object_scale) {
    const Vec3 k = abs(object_scale);
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            // Bullet takes half extents: a size of 1 under a scale of 3 becomes 1.5.
            return std::make_unique<btBoxShape>(to_bt(scale(abs(s.size), k) * 0.5f));
        case ColliderShape::Kind::Sphere:
            // A sphere cannot be stretched, so the largest axis scale sets its radius.
            return std::make_unique<btSphereShape>(s.radius * std::max({k.x, k.y, k.z}));
        case ColliderShape::Kind::Capsule: {
            const float radius = s.radius * std::max(k.x, k.z);
            // Bullet measures a capsule's height between the cap centres: radius 0.5 and height 2
            // give 1. A height of 0.6 would give -0.4, which is raised to 0 and leaves a ball.
            return std::make_unique<btCapsuleShape>(radius, std::max(0.0f, s.height * k.y - 2 * radius));
        }
        case ColliderShape::Kind::Cylinder: {
            const float radius = s.radius * std::max(k.x, k.z);
            return std::make_unique<btCylinderShape>(btVector3(radius, s.height * k.y * 0.5f, radius));
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

// The tolerance absorbs the rounding left by multiplying a rotation with its own inverse, so an
// unturned collider still counts as unturned.
bool is_identity(const Mat3& m) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::abs(m.m[i][j] - (i == j ? 1.0f : 0.0f)) > 1e-6f) return false;
    return true;
}

bool in_play(const GameObject& object) {
    return object.alive() && object.active_in_hierarchy();
}

}  // namespace

// One Bullet collision object: a static collider, a trigger volume, or a Rigidbody with
// all its solid colliders.
struct PhysicsWorld::Body {
    enum class Kind { Static, Trigger, Rigid };
    Kind kind = Kind::Static;
    GameObject* owner = nullptr;  // whose Transform it follows (or drives)
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;  // by child index of the compound shape
    // Declared before `object` and so destroyed after it: the Bullet object holds a bare pointer
    // to its shape.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCollisionObject> object;
    bool in_world = false;
    bool kinematic = false;
    // The Rigidbody's mass field as it was at build time, before any correction; settle_membership
    // compares it to notice a change.
    float mass = 0;
    Vec3 written_position, written_euler;  // the Transform as the last step left it

    // Valid only for Kind::Rigid; the other kinds hold a plain btCollisionObject, for which this
    // cast would be wrong.
    btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
    Collider* collider_at(int child_index) const {
        // A lone collider may be used without a compound, and then Bullet's index names no child,
        // so the index is ignored.
        if (colliders.size() == 1) return colliders.front();
        if (child_index < 0 || child_index >= static_cast<int>(colliders.size())) return nullptr;
        return colliders[child_index];
    }
    bool holds(const GameObject& o) const {
        if (owner == &o) return true;
        return std::any_of(colliders.begin(), colliders.end(),
                           [&](Collider* c) { return &c->object() == &o; });
    }
};

// Member order matters: the dynamics world keeps pointers to the four objects above it, so it must
// be built after them and destroyed before them.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    Vec3 gravity;

    std::vector<std::unique_ptr<Body>> bodies;
    // A Rigidbody stays listed until its object leaves; rigidbody_above accepts only those found
    // here.
    std::vector<Rigidbody*> rigidbodies;  // every enlisted one, built or not
    std::vector<Collider*> waiting_colliders;
    std::vector<Rigidbody*> waiting_rigidbodies;
    ContactEvents events;
    bool bad_mass_logged = false;

    ~Impl() {
        // The bodies are destroyed before the world, so they have to leave it first or it would be
        // left with dangling pointers.
        for (auto& body : bodies) leave_world(*body);
    }

    // ---- building ---------------------------------------------------------------------

    Rigidbody* rigidbody_above(const Collider& collider) const {
        // The search starts at the collider's own object and climbs, so the nearest enlisted
        // Rigidbody wins. One that has not enlisted is passed over, and the climb goes on.
        for (Transform* t = &collider.transform(); t; t = t->parent())
            if (Rigidbody* rb = t->object().get<Rigidbody>())
                if (std::find(rigidbodies.begin(), rigidbodies.end(), rb) != rigidbodies.end()) return rb;
        return nullptr;
    }

    Body* body_of(const Rigidbody& rb) const {
        for (const auto& body : bodies)
            if (body->rigidbody == &rb && body->kind == Body::Kind::Rigid) return body.get();
        return nullptr;
    }

    // The shape of a body's colliders relative to its owner: one shape when it sits at
    // the owner's origin, else a compound of offset children.
    btCollisionShape* build_shape(Body& body) {
        const Transform& owner = body.owner->transform();
        // The inverse of a pure rotation is its transpose. The owner's scale is not divided out,
        // since the child shapes and their offsets are already in world metres.
        const Mat3 owner_rotation_inverse = owner.rotation().transposed();
        auto compound = std::make_unique<btCompoundShape>();
        bool plain = body.colliders.size() == 1;
        for (Collider* c : body.colliders) {
            const Transform& t = c->transform();
            body.shapes.push_back(make_shape(c->shape(), t.lossy_scale()));
            // For example, an owner at (5, 0, 0) without rotation and a collider centred at world
            // (5, 2, 0) give a child offset of (0, 2, 0).
            const Vec3 offset = owner_rotation_inverse * (t.transform_point(c->center) - owner.position());
            const Mat3 turn = owner_rotation_inverse * t.rotation();
            if (offset.length() > 1e-6f || !is_identity(turn)) plain = false;
            compound->addChildShape(btTransform(to_bt(turn), to_bt(offset)), body.shapes.back().get());
        }
        // The compound is dropped here, which is harmless to the child: Bullet's compound does not
        // own its children, body.shapes does.
        if (plain) return body.shapes.back().get();
        if (body.colliders.empty()) {
            // A Rigidbody without colliders still needs some shape to be simulated; this one
            // touches nothing.
            body.shapes.push_back(std::make_unique<btEmptyShape>());
            return body.shapes.back().get();
        }
        body.shapes.push_back(std::move(compound));
        return body.shapes.back().get();
    }

    // Makes the body for a static collider or a trigger. It is only stored here; settle_membership
    // puts it into the world if its owner is in play.
    void add_fixed(Collider& collider, Body::Kind kind) {
        auto body = std::make_unique<Body>();
        body->kind = kind;
        body->owner = &collider.object();
        body->colliders = {&collider};
        btCollisionShape* shape = build_shape(*body);
        body->object = std::make_unique<btCollisionObject>();
        body->object->setCollisionShape(shape);
        body->object->setWorldTransform(pose_of(body->owner->transform()));
        body->object->setFriction(collider.friction);
        body->object->setRestitution(collider.restitution);
        if (kind == Body::Kind::Trigger)
            body->object->setCollisionFlags(body->object->getCollisionFlags() |
                                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Triggers stay awake so that they meet bodies that are merely resting.
        body->object->setActivationState(DISABLE_DEACTIVATION);
        // The Body lives on the heap, so this address stays good when its unique_ptr moves into
        // the list. touches() reads it back to find the colliders.
        body->object->setUserPointer(body.get());
        bodies.push_back(std::move(body));
    }

    // Makes one Bullet rigid body from a Rigidbody and its solid colliders, starting from the
    // current Transform and the velocities kept in the Rigidbody. Like add_fixed, it leaves
    // joining the world to settle_membership.
    void add_rigid(Rigidbody& rb, std::vector<Collider*> colliders) {
        auto body = std::make_unique<Body>();
        body->kind = Body::Kind::Rigid;
        body->owner = &rb.object();
        body->rigidbody = &rb;
        body->colliders = std::move(colliders);
        body->kinematic = rb.is_kinematic;
        body->mass = rb.mass;
        btCollisionShape* shape = build_shape(*body);

        // Mass and inertia stay zero for a kinematic body, which is how Bullet expects an object
        // that forces cannot move.
        float mass = 0;
        btVector3 inertia(0, 0, 0);
        if (!rb.is_kinematic) {
            mass = rb.mass;
            // Bullet would treat a mass of zero as immovable, so 1 kg is used instead. The message
            // appears once per world, however many bodies have the problem.
            if (!(mass > 0)) {
                if (!bad_mass_logged)
                    log().line("physics: Rigidbody on \"" + rb.object().name() +
                               "\" has a mass of zero or less; it moves as a body of 1 kg");
                bad_mass_logged = true;
                mass = 1;
            }
            // An empty shape has no inertia to calculate, so a plain value is used: a mass of 3
            // gives (3, 3, 3).
            if (body->colliders.empty())
                inertia = btVector3(1, 1, 1) * mass;
            else
                shape->calculateLocalInertia(mass, inertia);
        }
        // No motion state is passed; poses are set on the body directly and read from it in
        // pull_state.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        const Collider* material = body->colliders.empty() ? nullptr : body->colliders.front();
        info.m_friction = material ? material->friction : 0.5f;
        info.m_restitution = material ? material->restitution : 0;
        auto bullet_body = std::make_unique<btRigidBody>(info);
        const btTransform pose = pose_of(rb.transform());
        bullet_body->setWorldTransform(pose);
        // Bullet measures kinematic motion from the interpolation pose. Left at its default, the
        // first step would see a jump from the origin to here as a huge velocity.
        bullet_body->setInterpolationWorldTransform(pose);
        if (rb.is_kinematic)
            bullet_body->setCollisionFlags(bullet_body->getCollisionFlags() |
                                           btCollisionObject::CF_KINEMATIC_OBJECT);
        else {
            bullet_body->setLinearVelocity(to_bt(rb.velocity_));
            bullet_body->setAngularVelocity(to_bt(rb.angular_velocity_));
        }
        // Sleeping bodies would ignore a changed tilt; a board holds only a few bodies.
        bullet_body->setActivationState(DISABLE_DEACTIVATION);
        bullet_body->setUserPointer(body.get());
        body->object = std::move(bullet_body);
        // From here on contact events also reach the Rigidbody's object, through
        // attached_rigidbody().
        for (Collider* c : body->colliders) c->attached_ = &rb;
        bodies.push_back(std::move(body));
    }

    // Destroys the body, so the reference passed in is dead afterwards and callers must not touch
    // it again. Leaving the world comes first, while the Bullet object still exists.
    void remove_body(Body& body) {
        leave_world(body);
        std::erase_if(bodies, [&](const auto& b) { return b.get() == &body; });
    }

    // Colliders and bodies enlist while their scene is built; they are made into Bullet
    // objects at the next step, once the builder has set their fields.
    void build_waiting() {
        if (waiting_colliders.empty() && waiting_rigidbodies.empty()) return;
        std::vector<Rigidbody*> to_build;
        // A Rigidbody may have been queued more than once, so to_build takes each one a single
        // time. The list is emptied before the work starts.
        for (Rigidbody* rb : std::exchange(waiting_rigidbodies, {})) {
            if (std::find(to_build.begin(), to_build.end(), rb) == to_build.end()) to_build.push_back(rb);
            // Static colliders below a new Rigidbody become part of it.
            for (std::size_t i = bodies.size(); i-- > 0;) {
                // The index runs downwards because remove_body erases entries: whatever moves into
                // a freed place has already been looked at.
                Body& body = *bodies[i];
                if (body.kind != Body::Kind::Rigid && rigidbody_above(*body.colliders.front()) == rb) {
                    if (body.kind == Body::Kind::Static) {
                        // Its fixed body goes away and the collider is queued again; the loop over
                        // waiting colliders below then hands it to the Rigidbody as a solid part.
                        waiting_colliders.push_back(body.colliders.front());
                        remove_body(body);
                    } else {
                        // A trigger keeps its own collision object even under a Rigidbody; only
                        // the link for event delivery changes.
                        body.colliders.front()->attached_ = rb;
                    }
                }
            }
        }
        std::vector<Collider*> solid;
        for (Collider* c : std::exchange(waiting_colliders, {})) {
            if (c->object().gone()) continue;
            Rigidbody* rb = rigidbody_above(*c);
            c->attached_ = rb;
            if (c->is_trigger)
                add_fixed(*c, Body::Kind::Trigger);
            else if (!rb)
                add_fixed(*c, Body::Kind::Static);
            else {
                // Solid colliders are collected first and built afterwards, so a Rigidbody that
                // gains five of them is rebuilt once, not five times.
                solid.push_back(c);
                if (std::find(to_build.begin(), to_build.end(), rb) == to_build.end()) to_build.push_back(rb);
            }
        }
        for (Rigidbody* rb : to_build) rebuild(*rb, solid);
    }

    // Replaces the body of a Rigidbody with one that holds its former colliders plus the new ones
    // attached to it. It also builds the first body, when there is no old one.
    void rebuild(Rigidbody& rb, const std::vector<Collider*>& new_colliders) {
        std::vector<Collider*> colliders;
        if (Body* old = body_of(rb)) {
            // The list and the velocities are copied out before remove_body destroys their source,
            // so a moving body keeps its motion through the rebuild.
            colliders = old->colliders;
            if (!old->kinematic) {
                rb.velocity_ = from_bt(old->rigid()->getLinearVelocity());
                rb.angular_velocity_ = from_bt(old->rigid()->getAngularVelocity());
            }
            remove_body(*old);
        }
        for (Collider* c : new_colliders)
            if (c->attached_ == &rb && std::find(colliders.begin(), colliders.end(), c) == colliders.end())
                colliders.push_back(c);
        add_rigid(rb, std::move(colliders));
    }

    // ---- the simulation -----------------------------------------------------------------

    void join_world(Body& body) {
        // Called for each body in play at every step, so a body that is already in must pass
        // through without effect.
        if (body.in_world) return;
        body.in_world = true;
        if (body.kind == Body::Kind::Rigid) {
            const int group = body.kinematic ? kKinematicGroup : kDynamicGroup;
            world.addRigidBody(body.rigid(), group, kAllGroups);
        } else {
            const int group = body.kind == Body::Kind::Trigger ? kTriggerGroup : kStaticGroup;
            world.addCollisionObject(body.object.get(), group, kMovingGroups);
        }
        // A body that comes back reports its touches anew.
        body.written_position = body.owner->transform().local_position;
        // Recording the Transform as already written keeps push_dynamic from placing the body a
        // second time. The call below picks up whatever moved while the body was out.
        body.written_euler = body.owner->transform().local_euler;
        if (body.kind == Body::Kind::Rigid) place(body);
    }

    // Takes the body out but keeps its record and shapes, so a hidden object can return without
    // being rebuilt. Its contacts end, and its pairs drop out of the next recorded step.
    void leave_world(Body& body) {
        if (!body.in_world) return;
        body.in_world = false;
        if (body.kind == Body::Kind::Rigid)
            world.removeRigidBody(body.rigid());
        else
            world.removeCollisionObject(body.object.get());
    }

    // Moves a body without giving it speed: with both poses equal, Bullet sees no distance
    // travelled.
    static void place(Body& body) {
        const btTransform pose = pose_of(body.owner->transform());
        body.object->setWorldTransform(pose);
        body.object->setInterpolationWorldTransform(pose);
    }

    void settle_membership() {
        // Mass, inertia and the kinematic role are fixed when a body is built, so a change to
        // either field needs a new one. The uncorrected mass is compared: a field of 0 matches the
        // stored 0 and is not rebuilt each step, although Bullet runs it at 1 kg.
        for (auto& body : bodies) {
            if (body->kind == Body::Kind::Rigid &&
                (body->kinematic != body->rigidbody->is_kinematic || body->mass != body->rigidbody->mass)) {
                Rigidbody& rb = *body->rigidbody;
                rebuild(rb, {});
                return settle_membership();  // the list changed under us
            }
        }
        for (auto& body : bodies) {
            if (in_play(*body->owner))
                join_world(*body);
            else
                leave_world(*body);
        }
    }

    void push_state(float dt) {
        for (auto& body : bodies) {
            if (!body->in_world) continue;
            if (body->kind != Body::Kind::Rigid) {
                // Fixed colliders follow their Transform at every step, which is how a moved wall
                // or trigger takes effect.
                body->object->setWorldTransform(pose_of(body->owner->transform()));
            } else if (body->kinematic) {
                // Bullet derives the kinematic velocity from the previous pose to this one.
                body->object->setWorldTransform(pose_of(body->owner->transform()));
            } else {
                push_dynamic(*body, dt);
            }
        }
    }

    void push_dynamic(Body& body, float dt) {
        Rigidbody& rb = *body.rigidbody;
        btRigidBody& b = *body.rigid();
        const Transform& t = rb.transform();
        // Only a Transform changed since the last step moves the body. Placing it every time would
        // push Bullet's pose through Euler angles and back, adding rounding error to each step.
        if (t.local_position != body.written_position || t.local_euler != body.written_euler) place(body);
        // Without the flag, the velocity is merely the copy pull_state left there, and Bullet's
        // own value stands.
        if (rb.velocity_set_) b.setLinearVelocity(to_bt(rb.velocity_));
        if (rb.angular_velocity_set_) b.setAngularVelocity(to_bt(rb.angular_velocity_));
        rb.velocity_set_ = rb.angular_velocity_set_ = false;
        // Drag scales what the body carries from the previous step; Bullet then adds this
        // step's gravity and forces in its solver.
        b.setLinearVelocity(b.getLinearVelocity() * (1 / (1 + std::max(0.0f, rb.drag) * dt)));
        // The divisor keeps the factor between 0 and 1 for any drag: at dt 0.02 a drag of 1 gives
        // 1 / 1.02, about 0.98, and a drag of 50 gives 0.5. It can slow a body but never reverse
        // it.
        b.setAngularVelocity(b.getAngularVelocity() * (1 / (1 + std::max(0.0f, rb.angular_drag) * dt)));
        // Bullet's own damping is switched off so that drag is not applied twice.
        b.setDamping(0, 0);
        // A factor of 0 freezes that axis. The factors are set before the impulse and force below,
        // because Bullet multiplies them in as those calls are made.
        b.setLinearFactor(btVector3(rb.freeze_position.x ? 0 : 1, rb.freeze_position.y ? 0 : 1,
                                    rb.freeze_position.z ? 0 : 1));
        b.setAngularFactor(rb.freeze_rotation ? 0 : 1);
        // Set on each body at every step, so changes to use_gravity or to the world's gravity show
        // at the next step.
        b.setGravity(rb.use_gravity ? to_bt(gravity) : btVector3(0, 0, 0));
        // An impulse changes the velocity at once: 2 on a body of 4 kg adds 0.5 m/s. A force acts
        // over the coming step.
        if (rb.impulse_ != Vec3{}) b.applyCentralImpulse(to_bt(rb.impulse_));
        if (rb.force_ != Vec3{}) b.applyCentralForce(to_bt(rb.force_));
        // Both count for one step only; a lasting push has to be added again before each step.
        rb.impulse_ = rb.force_ = {};
    }

    // Copies velocities and poses from Bullet to the engine. A kinematic body reports the velocity
    // Bullet derived, but its Transform is left alone because it is the source of the motion.
    void pull_state() {
        for (auto& body : bodies) {
            if (!body->in_world || body->kind != Body::Kind::Rigid) continue;
            Rigidbody& rb = *body->rigidbody;
            const btRigidBody& b = *body->rigid();
            rb.velocity_ = from_bt(b.getLinearVelocity());
            rb.angular_velocity_ = from_bt(b.getAngularVelocity());
            if (body->kinematic) continue;
            Transform& t = rb.transform();
            const btTransform& pose = b.getWorldTransform();
            t.set_position(from_bt(pose.getOrigin()));
            // With rotation frozen the angles stay exactly as they were set, rather than being
            // replaced by an equivalent set from the matrix.
            if (!rb.freeze_rotation) {
                Mat3 turn = from_bt(pose.getBasis());
                // Bullet's rotation is in world space, so the parent's is taken out: a parent at
                // 30 degrees about y and a body at 50 leave 20 for the local angle.
                if (t.parent()) turn = t.parent()->rotation().transposed() * turn;
                t.local_euler = euler_degrees_of(turn);
            }
            // Read back from the Transform itself, so that the exact comparison in push_dynamic
            // finds no difference unless other code writes to it.
            body->written_position = t.local_position;
            body->written_euler = t.local_euler;
        }
    }

    // Turns Bullet's contact manifolds into touches for ContactEvents. One pair of colliders may
    // appear in several manifolds; record_step sorts that out.
    std::vector<ContactEvents::Touch> touches() {
        std::vector<ContactEvents::Touch> found;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A manifold can exist while only the bounding boxes overlap, with no contact point in
            // it.
            if (m->getNumContacts() == 0) continue;
            const auto* a = static_cast<const Body*>(m->getBody0()->getUserPointer());
            const auto* b = static_cast<const Body*>(m->getBody1()->getUserPointer());
            if (!a || !b) continue;
            // Bullet keeps one manifold per pair of compound children, so the first point
            // names the colliders of all.
            const btManifoldPoint& first = m->getContactPoint(0);
            ContactEvents::Touch touch{
                .a = a->collider_at(first.m_index0),
                .b = b->collider_at(first.m_index1),
                .trigger = a->kind == Body::Kind::Trigger || b->kind == Body::Kind::Trigger,
                .in_reach = true,
                .points = {}};
            if (!touch.a || !touch.b) continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                // The distance is negative when the shapes overlap. At 0.01 the point is left out,
                // but the touch is still reported as in reach, so it can keep a pair without
                // starting one.
                if (p.getDistance() > kMeetDistance) continue;
                const Vec3 where =
                    (from_bt(p.getPositionWorldOnA()) + from_bt(p.getPositionWorldOnB())) * 0.5f;
                // The position is halfway between the two surfaces. Bullet's normal on B points
                // from B towards A, the direction Touch asks for.
                touch.points.push_back({where, from_bt(p.m_normalWorldOnB)});
            }
            found.push_back(std::move(touch));
        }
        return found;
    }

    void step(float dt) {
        // The order matters: new bodies must exist before membership is settled, and a body must
        // be in the world before push_state will give it a pose and forces.
        build_waiting();
        settle_membership();
        push_state(dt);
        // Exactly one Bullet step of dt: game time alone decides how far the world moves.
        world.stepSimulation(dt, 0);
        pull_state();
        events.record_step(touches());
    }

    // Removes every trace of an object that is leaving. Neighbours that shared a body with it go
    // back to the waiting lists and are rebuilt at the next step.
    void forget(GameObject& object) {
        std::erase_if(waiting_colliders, [&](Collider* c) { return &c->object() == &object; });
        std::erase_if(waiting_rigidbodies, [&](Rigidbody* rb) { return &rb->object() == &object; });
        // Null when the object has no Rigidbody; a rigid body that holds one of its colliders then
        // counts as one that stays.
        Rigidbody* leaving_rb = object.get<Rigidbody>();
        for (std::size_t i = bodies.size(); i-- > 0;) {
            Body& body = *bodies[i];
            if (!body.holds(object)) continue;
            if (body.kind == Body::Kind::Rigid && body.rigidbody != leaving_rb) {
                // A child collider leaves a body that stays: the body is rebuilt without it.
                std::erase_if(body.colliders, [&](Collider* c) { return &c->object() == &object; });
                // Queued by itself too, since the Rigidbody must get a body again even if no
                // collider is left. Its velocity fields still hold the values from the last step,
                // so the new body moves on with them.
                waiting_rigidbodies.push_back(body.rigidbody);
                for (Collider* c : body.colliders) waiting_colliders.push_back(c);
                body.colliders.clear();
                remove_body(body);
                continue;
            }
            for (Collider* c : body.colliders)
                if (&c->object() != &object) waiting_colliders.push_back(c);  // they stay, without this body
            // The remaining colliders were queued above, before the list holding them is destroyed
            // here. At the next step they join another Rigidbody above them or become static.
            remove_body(body);
        }
        // Once off this list, it can no longer be found by rigidbody_above, so waiting colliders
        // will not attach to it.
        if (leaving_rb) std::erase(rigidbodies, leaving_rb);
        for (const auto& component : object.components())
            if (const auto* c = dynamic_cast<const Collider*>(component.get())) events.forget(*c);
    }
};

// ---- the public face ---------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : engine_(engine), impl_(std::make_unique<Impl>()) {
    // Lookup by engine returns the first match, so a second world for the same engine would never
    // receive any colliders.
    assert(!of(engine) && "This engine has a PhysicsWorld already: construct one per engine");
    installed().emplace_back(&engine, this);
    engine.add_subsystem(this);
    set_gravity(settings.gravity);
    // Components that awoke before this world existed found nothing to enlist with, so those of a
    // scene that is already active are picked up here.
    if (!engine.active_scene_name().empty())
        for (GameObject* object : engine.active_scene().objects())
            for (const auto& component : object->components()) {
                if (auto* c = dynamic_cast<Collider*>(component.get())) enlist(engine, *c);
                if (auto* rb = dynamic_cast<Rigidbody*>(component.get())) enlist(engine, *rb);
            }
}

PhysicsWorld::~PhysicsWorld() {
    engine_.remove_subsystem(this);
    // The entry must go, or a later lookup would return a pointer to a destroyed world.
    std::erase_if(installed(), [&](const auto& entry) { return entry.second == this; });
}

PhysicsWorld* PhysicsWorld::of(const Engine& engine) {
    for (const auto& [e, world] : installed())
        if (e == &engine) return world;
    return nullptr;
}

void PhysicsWorld::enlist(const Engine& engine, Collider& collider) {
    // Without a world the call does nothing, so scenes with colliders also run in an engine that
    // has no physics.
    if (PhysicsWorld* world = of(engine)) world->impl_->waiting_colliders.push_back(&collider);
}

void PhysicsWorld::enlist(const Engine& engine, Rigidbody& body) {
    PhysicsWorld* world = of(engine);
    if (!world) return;
    auto& all = world->impl_->rigidbodies;
    // The list of known bodies holds each Rigidbody once, while the waiting list may repeat it;
    // build_waiting takes out the repeats.
    if (std::find(all.begin(), all.end(), &body) == all.end()) all.push_back(&body);
    world->impl_->waiting_rigidbodies.push_back(&body);
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::set_gravity(Vec3 g) {
    // The copy is kept because push_dynamic sets gravity body by body from it.
    impl_->gravity = g;
    impl_->world.setGravity(to_bt(g));
}

std::size_t PhysicsWorld::body_count() const {
    // Counts what is in the world now: static colliders and triggers are included, while hidden
    // objects and those still waiting are not.
    return impl_->world.getNumCollisionObjects();
}

std::size_t PhysicsWorld::touching_pair_count() const {
    return impl_->events.touching_count();
}

void PhysicsWorld::physics_step(Engine&, float dt) {
    impl_->step(dt);
    // Handlers run only after the whole step is finished, so what they change cannot disturb
    // Bullet or the loops over the bodies.
    impl_->events.dispatch();
}

void PhysicsWorld::object_leaving(GameObject& object) {
    impl_->forget(object);
}

}  // namespace engine
