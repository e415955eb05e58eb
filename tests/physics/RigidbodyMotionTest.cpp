/*
 * Checks how a single Rigidbody moves under gravity, drag, forces, frozen axes and direct
 * placement. make_box() loads a scene with one box and keeps a pointer to its body; a test then
 * adjusts the body, advances fixed steps and compares velocity or position with a value worked out
 * by hand. Tests of set velocities and forces turn gravity off so that the effect under test
 * stands alone.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

using engine::Vec3;
using testing_support::TestWorld;

namespace {

constexpr float kDt = engine::Engine::kFixedStep;

struct RigidbodyMotion : ::testing::Test {
    TestWorld world{1, false};
    engine::PhysicsWorld physics{world.engine()};
    // Null until make_box() has loaded the scene, so a test calls that first.
    engine::Rigidbody* body = nullptr;

    // A lone box high in the air, so nothing but gravity, drag and forces act on it.
    void make_box(float mass, float drag, bool gravity = true, Vec3 euler = {}) {
        world.add_scene("Air", [=, this](engine::Scene& scene) {
            auto& box = scene.create("Box", {0, 100, 0});
            box.transform().local_euler = euler;
            box.add<engine::BoxCollider>();
            body = &box.add<engine::Rigidbody>();
            body->mass = mass;
            body->drag = drag;
            body->use_gravity = gravity;
        });
        world.load("Air");
    }
    void steps(int n) { world.step(n, kDt); }  // one fixed step per frame
};

TEST_F(RigidbodyMotion, FallsWithTheVelocityOfFreeFall) {
    make_box(2, 0);
    steps(50);
    // 50 steps of 0.02 seconds make one second, so the speed is 9.81.
    EXPECT_NEAR(body->velocity().y, -9.81f * 50 * kDt, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 0, 1e-6f);
    // Semi-implicit Euler: each step moves by the new velocity.
    const float fallen = 9.81f * kDt * kDt * 50 * 51 / 2;
    // The steps move by 1, 2, up to 50 times g·dt², a sum of 1275 and about 5.00 units. The
    // textbook g·t²/2 gives 4.905, far enough off to fail the tolerance.
    EXPECT_NEAR(body->transform().position().y, 100 - fallen, 1e-2f);
}

TEST_F(RigidbodyMotion, DragFollowsTheDocumentedRule) {
    const float drag = 3;
    make_box(1, drag);
    float expected = 0;
    // Drag divides the old velocity before gravity is added, so gravity's newest share is
    // undamped. With drag 3 each step is v / 1.06 - 0.1962, which levels out near -3.47.
    for (int i = 0; i < 100; ++i) expected = expected / (1 + drag * kDt) - 9.81f * kDt;
    steps(100);
    EXPECT_NEAR(body->velocity().y, expected, 1e-3f * std::abs(expected));
    // Terminal speed g/drag·(1 + drag·dt) is nearly reached, far below free fall.
    EXPECT_GT(body->velocity().y, -9.81f * 100 * kDt / 3);
}

TEST_F(RigidbodyMotion, SetVelocityIsReadBackAndKeptWithoutGravityOrDrag) {
    make_box(1, 0, false);
    steps(1);
    body->set_velocity({1, 2, -3});
    // Read back before a step runs, so the new value must be visible at once.
    EXPECT_EQ(body->velocity(), (Vec3{1, 2, -3}));
    steps(5);
    EXPECT_NEAR(body->velocity().x, 1, 1e-5f);
    EXPECT_NEAR(body->velocity().y, 2, 1e-5f);
    EXPECT_NEAR(body->velocity().z, -3, 1e-5f);
    EXPECT_NEAR(body->transform().position().x, 5 * kDt, 1e-4f);
}

TEST_F(RigidbodyMotion, AForceActsForOneStepAsFOverMTimesDt) {
    make_box(2, 0, false);
    steps(1);
    body->add_force({10, 0, 4});
    steps(1);
    // 10 / 2 * 0.02 = 0.1. The force is used up by this step, as the unchanged speed three steps
    // later shows.
    EXPECT_NEAR(body->velocity().x, 10.0f / 2 * kDt, 1e-5f);
    EXPECT_NEAR(body->velocity().z, 4.0f / 2 * kDt, 1e-5f);
    steps(3);  // no force since: the speed stays
    EXPECT_NEAR(body->velocity().x, 10.0f / 2 * kDt, 1e-5f);
    body->add_force_impulse({0, 0, -1});
    steps(1);
    // An impulse is divided by the mass but not multiplied by the time step: -1 / 2 = -0.5, added
    // to the 0.04 left from the force.
    EXPECT_NEAR(body->velocity().z, 4.0f / 2 * kDt - 0.5f, 1e-5f);
}

TEST_F(RigidbodyMotion, FrozenAxesAndRotationStayPut) {
    make_box(1, 0, true);
    // Gravity stays on, so without the freeze the box would sink by about 0.2 in the ten steps.
    body->freeze_position.y = true;
    body->freeze_rotation = true;
    steps(1);
    body->set_velocity({1, 0, 0});
    // At 3 radians per second the box would turn about 34 degrees in ten steps if rotation were
    // not frozen.
    body->set_angular_velocity({0, 3, 0});
    steps(10);
    EXPECT_NEAR(body->transform().position().y, 100, 1e-4f);
    EXPECT_NEAR(body->transform().position().x, 10 * kDt, 1e-4f);
    EXPECT_EQ(body->transform().local_euler, (Vec3{}));
}

TEST_F(RigidbodyMotion, RotationRoundTripsThroughTheSimulation) {
    // Three different angles, so swapped axes or a wrong rotation order in the conversion would
    // show.
    make_box(1, 0, false, {10, 20, 30});
    steps(3);
    const Vec3 euler = body->transform().local_euler;
    EXPECT_NEAR(euler.x, 10, 1e-3f);
    EXPECT_NEAR(euler.y, 20, 1e-3f);
    EXPECT_NEAR(euler.z, 30, 1e-3f);
}

TEST_F(RigidbodyMotion, TurningAboutYChangesOnlyTheYAngle) {
    make_box(1, 0, false);
    steps(1);
    body->set_angular_velocity({0, 1, 0});
    // Drag would slow the turn and spoil the expected angle of 0.2 radians, about 11.5 degrees.
    body->angular_drag = 0;
    steps(10);
    const Vec3 euler = body->transform().local_euler;
    EXPECT_NEAR(euler.y, 10 * kDt / engine::kDegToRad, 0.05f);
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.z, 0, 1e-3f);
}

TEST_F(RigidbodyMotion, MovingTheTransformPlacesADynamicBody) {
    make_box(1, 0, false);
    steps(1);
    // Without gravity or velocity, the body should still be at the new place after the next step.
    body->move_position({5, 6, 7});
    steps(1);
    EXPECT_NEAR(body->transform().position().x, 5, 1e-4f);
    EXPECT_NEAR(body->transform().position().y, 6, 1e-4f);
}

TEST_F(RigidbodyMotion, GameTimeAloneDecidesHowFarTheWorldMoves) {
    make_box(1, 0);
    world.step(1, 0.1f);  // five fixed steps in one long frame
    EXPECT_NEAR(body->velocity().y, -9.81f * 5 * kDt, 1e-3f);
    // Frames keep coming but game time stands still, so the velocity must not change over the next
    // ten.
    world.engine().time_scale = 0;
    world.step(10, kDt);
    EXPECT_NEAR(body->velocity().y, -9.81f * 5 * kDt, 1e-3f);
}

}  // namespace
