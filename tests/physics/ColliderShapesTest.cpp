/*
 * Drops one shape per case onto a static floor and checks the height at which its object settles.
 * A RestCase supplies the collider, the object's scale and the expected height, and the single
 * parameterised test builds the scene, runs the simulation and compares. The expected value is the
 * floor's top at 0.5 plus the distance from the object's origin down to the bottom of its
 * collider.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

using engine::Vec3;
using testing_support::TestWorld;

namespace {

struct RestCase {
    const char* name;
    std::function<void(engine::GameObject&)> add_collider;
    Vec3 scale;
    float resting_y;  // centre height on a floor whose top is at y = 0.5
};

class ColliderShapes : public ::testing::TestWithParam<RestCase> {};

// Each kind of collider, built from its fields and its object's scale, comes to rest where
// its size says.
TEST_P(ColliderShapes, RestOnTheFloorAtTheHeightTheirSizeGives) {
    // The physics world attaches to the engine before the scene loads and bodies are made.
    TestWorld world(1, false);
    engine::PhysicsWorld physics(world.engine());
    world.add_scene("Floor", [](engine::Scene& scene) {
        // Centred on the origin with a height of 1, the floor reaches up to y = 0.5. It has no
        // Rigidbody, so it stays in place.
        scene.create("Floor").add<engine::BoxCollider>().size = {10, 1, 10};
        auto& shape = scene.create("Shape", {0, 3, 0});
        shape.transform().local_scale = GetParam().scale;
        GetParam().add_collider(shape);
        // Keeps the shape upright. A capsule or cylinder that tipped over would rest on its side,
        // at a height set by its radius.
        shape.add<engine::Rigidbody>().freeze_rotation = true;
    });
    world.load("Floor");
    // Long enough to fall the 2 to 2.5 units from y = 3 and settle.
    world.step(150, engine::Engine::kFixedStep);
    EXPECT_NEAR(world.engine().find("Shape")->transform().position().y, GetParam().resting_y, 0.03f);
}

// ScaledBox leaves the collider's size at its default, so 1.5 = 0.5 + 2 / 2 holds only if that
// default is 1 and the scale is applied.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ColliderShapes,
    ::testing::Values(
        RestCase{"Box",
                 [](engine::GameObject& o) {
                     o.add<engine::BoxCollider>().size = {1, 1, 1};
                 },
                 {1, 1, 1},
                 1.0f},
        RestCase{"ScaledBox", [](engine::GameObject& o) { o.add<engine::BoxCollider>(); }, {2, 2, 2}, 1.5f},
        RestCase{"BoxWithCentre",
                 [](engine::GameObject& o) {
                     // Raising the collider by half its height puts its bottom at the object's
                     // origin, so the object itself rests level with the floor's top.
                     o.add<engine::BoxCollider>().center = {0, 0.5f, 0};
                 },
                 {1, 1, 1},
                 0.5f},
        RestCase{"Sphere",
                 [](engine::GameObject& o) { o.add<engine::SphereCollider>().radius = 0.3f; },
                 {1, 1, 1},
                 0.8f},
        RestCase{"Capsule",
                 [](engine::GameObject& o) {
                     // The height includes the round ends: 0.5 + 1.5 / 2 = 1.25. Adding the radius
                     // on top would give 1.5.
                     auto& c = o.add<engine::CapsuleCollider>();
                     c.radius = 0.25f;
                     c.height = 1.5f;
                 },
                 {1, 1, 1},
                 1.25f},
        RestCase{"Cylinder",
                 [](engine::GameObject& o) {
                     // The axis stands along y, so half the height counts and the radius does not:
                     // 0.5 + 0.2 = 0.7.
                     auto& c = o.add<engine::CylinderCollider>();
                     c.radius = 0.5f;
                     c.height = 0.4f;
                 },
                 {1, 1, 1},
                 0.7f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
