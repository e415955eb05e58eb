/*
 * Tests the movers cubeMove, ballMove and MyJoystick on a single body whose velocity can be worked
 * out by hand. Each test calls make_body() to load a small scene, sets a tilt or pushes the stick,
 * and advances with steps(). The first frame has to pass before input is judged, since the movers
 * start in it. Tilt is expected to add a fixed amount of velocity per step, while the joystick is
 * expected to act as a force, divided by mass and multiplied by time.
 */
#include <gtest/gtest.h>

#include "games/shapes/MyJoystick.h"
#include "games/shapes/ballMove.h"
#include "games/shapes/cubeMove.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Joystick.h"
#include "support/TestWorld.h"

using engine::Vec3;
using games::shapes::ballMove;
using games::shapes::cubeMove;
using games::shapes::MyJoystick;
using testing_support::TestWorld;

namespace {

constexpr float kDt = engine::Engine::kFixedStep;

/// A lone body in the air (no board, no gravity unless asked), so that only the mover,
/// drag and the physics rules act on it. One physics step per frame.
struct Movers : ::testing::Test {
    TestWorld world{1, false};
    engine::PhysicsWorld physics{world.engine()};
    engine::Rigidbody* body = nullptr;
    ui::Joystick* stick = nullptr;

    void SetUp() override {
        // The flags are static and outlive a test's world, so one left true by an earlier test
        // would carry over without this reset.
        cubeMove::moveAllowed = false;
        ballMove::moveAllowed = false;
    }

    template <class Mover>
    Mover& make_body(float mass, float drag, bool with_joystick = false) {
        Mover* mover = nullptr;
        // The scene builder fills in mover, body and stick, so none of them may be used before
        // load() has run it.
        world.add_scene("Air", [&, mass, drag, with_joystick](engine::Scene& scene) {
            if (with_joystick)
                stick = &ui::joystick(scene, ui::canvas(scene), "Joystick",
                                      ui::anchor_bottom_right({}, {200, 200}));
            auto& shape = scene.create("Shape", {0, 100, 0});
            shape.add<engine::SphereCollider>();
            body = &shape.add<engine::Rigidbody>();
            body->mass = mass;
            body->drag = drag;
            body->use_gravity = false;
            mover = &shape.add<Mover>();
        });
        world.load("Air");
        return *mover;
    }
    void steps(int n) { world.step(n, kDt); }
    // The tests expect the device's x to act along world x and its y along world z; the third
    // component stays at -0.8 for every tilt.
    void tilt(float x, float y) { world.engine().input().set_acceleration({x, y, -0.8f}); }
    /// Holds the knob at (h, v) of its travel (up is +v), as a finger would.
    void push_stick(float h, float v) {
        const render::RectF rect{0, 0, 100, 100};
        // Screen y grows downwards, so v is subtracted: (0.6, 0.8) becomes the point (80, 10) in a
        // square centred on (50, 50).
        stick->on_pointer_down({.finger_id = 0, .position = {50 + 50 * h, 50 - 50 * v}, .rect = rect});
    }
};

TEST_F(Movers, ASteadyTiltAddsTheSameIncrementAtEveryStepUnscaledByTheStep) {
    auto& mover = make_body<cubeMove>(3, 0);
    tilt(0.4f, -0.2f);
    steps(2);  // first frame: start; then updates read the tilt
    const Vec3 before = body->velocity();
    steps(10);
    // 0.4 g × 0.5 per step, not per second: the speed grows in a straight line.
    EXPECT_NEAR(body->velocity().x - before.x, 10 * 0.2f, 1e-4f);
    EXPECT_NEAR(body->velocity().z - before.z, 10 * -0.1f, 1e-4f);
    // The fields hold the scaled reading, not the raw one: 0.4 × 0.5 = 0.2 and -0.2 × 0.5 = -0.1.
    EXPECT_FLOAT_EQ(mover.dirX, 0.2f);
    EXPECT_FLOAT_EQ(mover.diry, -0.1f);
    steps(10);
    // Twenty steps give 20 × 0.2 = 4 on a body of mass 3; a push divided by mass would give a
    // third of that.
    EXPECT_NEAR(body->velocity().x - before.x, 20 * 0.2f, 1e-4f) << "mass plays no part";
}

TEST_F(Movers, TheModifierScalesTheAccelerometerReading) {
    auto& mover = make_body<ballMove>(1, 0);
    mover.moveSpeedModifier = 2;
    tilt(0.25f, 0.1f);
    steps(2);
    const Vec3 before = body->velocity();
    steps(5);
    // With a modifier of 2, each step adds 0.25 × 2 = 0.5 along x and 0.1 × 2 = 0.2 along z.
    EXPECT_NEAR(body->velocity().x - before.x, 5 * 0.5f, 1e-4f);
    EXPECT_NEAR(body->velocity().z - before.z, 5 * 0.2f, 1e-4f);
}

TEST_F(Movers, AVerticalVelocityIsGoneAfterTheNextStep) {
    make_body<ballMove>(1, 0);
    tilt(0, 0);
    steps(2);
    body->set_velocity({1, 6, -2});
    steps(1);
    EXPECT_FLOAT_EQ(body->velocity().y, 0);
    EXPECT_NEAR(body->velocity().x, 1, 1e-5f) << "level device: nothing added";
    EXPECT_NEAR(body->velocity().z, -2, 1e-5f);
}

TEST_F(Movers, EachTiltClassHasItsOwnMoveAllowedSetOnTheFirstFrame) {
    make_body<cubeMove>(1, 0);
    EXPECT_FALSE(cubeMove::moveAllowed) << "off until the first shape's first frame";
    steps(1);
    EXPECT_TRUE(cubeMove::moveAllowed);
    EXPECT_FALSE(ballMove::moveAllowed);
}

TEST_F(Movers, WithoutMoveAllowedTheVelocityIsLeftAlone) {
    auto& mover = make_body<cubeMove>(1, 0);
    tilt(0.5f, 0.5f);
    steps(2);
    // Cleared only after the first frames, because the mover sets the flag to true in its first
    // frame and would undo an earlier change.
    cubeMove::moveAllowed = false;
    body->set_velocity({0, 1, 0});
    steps(3);
    EXPECT_FLOAT_EQ(mover.dirX, 0.25f) << "the reading goes on";
    EXPECT_NEAR(body->velocity().x, 0, 1e-6f);
    // With gravity off and the mover no longer writing the velocity, nothing takes the vertical
    // speed away.
    EXPECT_NEAR(body->velocity().y, 1, 1e-5f);
}

TEST_F(Movers, TheJoystickPushesWithAForceAndTheShapeCoastsWhenReleased) {
    auto& mover = make_body<MyJoystick>(2, 0, true);
    mover.speed = 10;
    steps(1);
    ASSERT_EQ(mover.joystick, stick) << "found by its tag";
    push_stick(0.6f, 0.8f);
    steps(10);
    // F = (6, 0, 8) N on 2 kg: (3, 0, 4) m/s² for 10 steps.
    EXPECT_NEAR(body->velocity().x, 3 * 10 * kDt, 1e-4f);
    EXPECT_NEAR(body->velocity().z, 4 * 10 * kDt, 1e-4f);
    stick->on_pointer_up({}, true);
    const Vec3 released = body->velocity();
    steps(20);
    EXPECT_NEAR(body->velocity().x, released.x, 1e-5f) << "no drag: it keeps its speed";
    EXPECT_NEAR(body->velocity().z, released.z, 1e-5f);
}

TEST_F(Movers, AReleasedShapeSlowsOnlyByItsDrag) {
    auto& mover = make_body<MyJoystick>(1, 4, true);
    mover.speed = 8;
    steps(1);
    push_stick(0, -1);
    steps(15);
    stick->on_pointer_up({}, true);
    float expected = body->velocity().z;
    // The comparison further down has a relative tolerance, which a body at rest would meet with 0
    // against 0, so a real speed is required first.
    ASSERT_LT(expected, -0.5f);
    steps(10);
    // Starts from the measured speed and models only the ten released steps: each divides the
    // speed by 1 + drag × step, with a drag of 4.
    for (int i = 0; i < 10; ++i) expected /= 1 + 4 * kDt;
    EXPECT_NEAR(body->velocity().z, expected, 1e-3f * std::abs(expected));
    EXPECT_LT(body->velocity().z, -0.1f) << "still coasting";
}

TEST_F(Movers, WithNoJoystickObjectNoForceIsEverAdded) {
    auto& mover = make_body<MyJoystick>(1, 0);
    mover.speed = 50;
    steps(30);
    EXPECT_EQ(mover.joystick, nullptr);
    // Exact equality is possible here because gravity is off and no force acts, so the velocity is
    // never changed from zero.
    EXPECT_EQ(body->velocity(), Vec3{});
    EXPECT_EQ(body->transform().position(), (Vec3{0, 100, 0}));
}

}  // namespace
