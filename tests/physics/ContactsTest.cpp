/*
 * Runs whole scenes through the engine and PhysicsWorld and checks which trigger and collision
 * hooks the objects receive, how often, and with what contact data. A test stores a scene builder
 * in the fixture, loads the "Play" scene, advances fixed steps and reads the PhysicsRecorder on
 * the objects involved. Further tests follow bodies as they are destroyed, hidden, unloaded,
 * instantiated or switched from kinematic to dynamic, using the body and pair counts of the
 * physics world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "physics/PhysicsRecorder.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

using engine::Vec3;
using testing_support::PhysicsRecorder;
using testing_support::TestWorld;

namespace {

constexpr float kDt = engine::Engine::kFixedStep;

struct Contacts : ::testing::Test {
    std::vector<std::string> journal;  // outlives the world, whose teardown may still write
    TestWorld world{1, false};
    engine::PhysicsWorld physics{world.engine()};
    // Must be assigned before "Play" is loaded, because the scene calls it and an empty
    // std::function throws.
    std::function<void(engine::Scene&)> build;

    void SetUp() override {
        world.add_scene("Play", [this](engine::Scene& scene) { build(scene); });
        world.add_scene("Empty", [](engine::Scene&) {});
    }
    // Each frame lasts exactly one fixed step, so counts of frames and of physics steps agree.
    void steps(int n) { world.step(n, kDt); }
    template <class T>
    T& get(const char* name) {
        return world.get<T>(name);
    }
    PhysicsRecorder& recorder(const char* name) { return get<PhysicsRecorder>(name); }

    // A dynamic sphere of radius 0.25; the resting heights in the tests are the surface below plus
    // this radius.
    engine::GameObject& ball(engine::Scene& scene, const char* name, Vec3 at, bool gravity) {
        auto& o = scene.create(name, at);
        o.add<engine::SphereCollider>().radius = 0.25f;
        o.add<engine::Rigidbody>().use_gravity = gravity;
        o.add<PhysicsRecorder>(journal);
        return o;
    }
    // Without a Rigidbody the box is static. Callers that need a moving or kinematic box add one
    // to the returned object.
    engine::GameObject& box(engine::Scene& scene, const char* name, Vec3 at, Vec3 size,
                            bool trigger = false) {
        auto& o = scene.create(name, at);
        auto& c = o.add<engine::BoxCollider>();
        c.size = size;
        c.is_trigger = trigger;
        o.add<PhysicsRecorder>(journal);
        return o;
    }
    // A kinematic throwable that code moves by its Transform, as a tween does.
    engine::GameObject& throwable(engine::Scene& scene, Vec3 at, Vec3 size) {
        auto& o = box(scene, "Throwable", at, size);
        o.add<engine::Rigidbody>().is_kinematic = true;
        o.tag = "Blue";
        return o;
    }
    // Moves the throwable in steps of `stride` along z, one frame each, until `frames` ran.
    void fly(engine::GameObject& o, float stride, int frames) {
        // The transform is changed before the step, so physics sees one stride at a time and can
        // find the contact near the surface.
        for (int i = 0; i < frames; ++i) {
            o.transform().local_position.z += stride;
            steps(1);
        }
    }
};

TEST_F(Contacts, ABodyCrossingATriggerEntersOncePerEntryAndIsNeverBlocked) {
    build = [this](engine::Scene& scene) {
        box(scene, "Hole", {0, 0, 0}, {1, 1, 1}, true);
        ball(scene, "Shape", {-2, 0, 0}, false);
    };
    world.load("Play");
    // At 5 units per second and 0.02 seconds a step, 40 steps cover 4 units: from -2 through the
    // hole, which spans -0.5 to 0.5, to 2.
    get<engine::Rigidbody>("Shape").set_velocity({5, 0, 0});
    steps(40);  // from x = -2 to x = 2: in and out again
    EXPECT_EQ(recorder("Hole").triggers, (std::vector<std::string>{"Shape"}));
    EXPECT_EQ(recorder("Shape").triggers, (std::vector<std::string>{"Hole"}));
    EXPECT_TRUE(recorder("Hole").collisions.empty());
    // Unchanged speed and the full distance show that the trigger exerted no push.
    EXPECT_NEAR(get<engine::Rigidbody>("Shape").velocity().x, 5, 1e-4f);
    EXPECT_NEAR(world.engine().find("Shape")->transform().position().x, 2, 1e-3f);

    // The way back is a new entry, so the list gains a second "Shape".
    get<engine::Rigidbody>("Shape").set_velocity({-5, 0, 0});
    steps(40);
    EXPECT_EQ(recorder("Hole").triggers, (std::vector<std::string>{"Shape", "Shape"}));
}

TEST_F(Contacts, ABodyRestingInsideATriggerEntersOnce) {
    build = [this](engine::Scene& scene) {
        box(scene, "Floor", {0, -0.5f, 0}, {10, 1, 10});
        // The hole spans y = 0 to 1, directly above the floor's top at 0. The ball starts with its
        // centre on the hole's upper face, so it overlaps from the beginning.
        box(scene, "Hole", {0, 0.5f, 0}, {2, 1, 2}, true);
        ball(scene, "Shape", {0, 1, 0}, true);
    };
    world.load("Play");
    steps(150);  // falls, bounces a little, rests: all of it inside the hole
    EXPECT_EQ(recorder("Hole").triggers.size(), 1u);
    EXPECT_EQ(recorder("Shape").collisions.size(), 1u);
}

TEST_F(Contacts, ABallDroppedOnAStaticBoxReportsOneCollisionAtTheSurface) {
    build = [this](engine::Scene& scene) {
        box(scene, "Floor", {0, 0, 0}, {10, 1, 10}).tag = "Board";
        ball(scene, "Ball", {0, 3, 0}, true);
    };
    world.load("Play");
    steps(100);
    const auto& heard = recorder("Ball").collisions;
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].other->tag, "Board");
    ASSERT_FALSE(heard[0].contacts.empty());
    for (const auto& contact : heard[0].contacts) {
        EXPECT_NEAR(contact.point.y, 0.5f, 0.05f);
        EXPECT_NEAR(contact.normal.y, 1, 1e-3f);  // from the floor towards the ball
    }
    const auto& floor_heard = recorder("Floor").collisions;
    ASSERT_EQ(floor_heard.size(), 1u);
    EXPECT_EQ(floor_heard[0].other->name(), "Ball");
    EXPECT_NEAR(floor_heard[0].contacts.at(0).normal.y, -1, 1e-3f);
    // The floor's top at 0.5 plus the radius of 0.25.
    EXPECT_NEAR(world.engine().find("Ball")->transform().position().y, 0.75f, 0.02f);  // resting on top
}

TEST_F(Contacts, AColliderOnAChildReportsToTheChildAndToTheBodysObject) {
    build = [this](engine::Scene& scene) {
        box(scene, "Floor", {0, 0, 0}, {10, 1, 10});
        auto& root = scene.create("Shape", {0, 3, 0});
        root.add<engine::Rigidbody>();
        root.add<PhysicsRecorder>(journal);
        // The sphere belongs to the child while the Rigidbody is on the parent, which has no
        // collider of its own.
        auto& child = scene.create("Part", {0.5f, 0, 0}, &root.transform());
        child.add<engine::SphereCollider>().radius = 0.25f;
        child.add<PhysicsRecorder>(journal);
    };
    world.load("Play");
    steps(100);
    EXPECT_EQ(recorder("Shape").collisions.size(), 1u);
    EXPECT_EQ(recorder("Part").collisions.size(), 1u);
    ASSERT_EQ(recorder("Floor").collisions.size(), 1u);
    // The other side is told about the object that owns the collider, not the one that owns the
    // body.
    EXPECT_EQ(recorder("Floor").collisions[0].other->name(), "Part");
    EXPECT_NEAR(recorder("Floor").collisions[0].contacts.at(0).point.x, 0.5f, 0.05f);
    // The floor and the compound shape; the child does not become a body of its own.
    EXPECT_EQ(physics.body_count(), 2u);
}

// Runs the same strike against a static target and a kinematic one, since neither side of the pair
// is dynamic in either case.
struct TargetCase {
    const char* name;
    bool kinematic_target;
};

class ThrowableStrikes : public Contacts, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ThrowableStrikes, AKinematicThrowableMovedByItsTransformReportsTheStrikeWithContacts) {
    build = [this](engine::Scene& scene) {
        // A depth of 0.5 around z = 5 puts the near face at 4.75.
        auto& target = box(scene, "Target", {0, 0, 5}, {2, 2, 0.5f});
        if (GetParam().kinematic_target) target.add<engine::Rigidbody>().is_kinematic = true;
        box(scene, "Wall", {5, 0, 0}, {0.5f, 2, 2});  // never reached
        throwable(scene, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    };
    world.load("Play");
    // The front face reaches 4.75 when the centre is at 4.5, after about 45 of the 60 frames. One
    // stride of 0.1 is also the tolerance allowed for the contact point.
    fly(*world.engine().find("Throwable"), 0.1f, 60);  // to z = 6: through the target
    const auto& heard = recorder("Target").collisions;
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].other->tag, "Blue");
    ASSERT_FALSE(heard[0].contacts.empty());
    // The throwable's front face (z + 0.25) meets the target's near face (z = 4.75).
    EXPECT_NEAR(heard[0].contacts[0].point.z, 4.75f, 0.1f);
    EXPECT_EQ(recorder("Throwable").collisions.size(), 1u);
    EXPECT_TRUE(recorder("Wall").collisions.empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, ThrowableStrikes,
                         ::testing::Values(TargetCase{"Static", false}, TargetCase{"Kinematic", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, TwoTargetsStruckInTheSameStepBothReport) {
    build = [this](engine::Scene& scene) {
        // The targets cover x from -1.1 to -0.1 and from 0.1 to 1.1. The throwable is 2 wide and
        // covers -1 to 1, so it meets both at the same z.
        box(scene, "Left", {-0.6f, 0, 5}, {1, 1, 0.5f});
        box(scene, "Right", {0.6f, 0, 5}, {1, 1, 0.5f});
        throwable(scene, {0, 0, 0}, {2, 0.5f, 0.5f});
    };
    world.load("Play");
    auto& thrown = *world.engine().find("Throwable");
    // Stops right after the frame in which Left hears the strike, so a report to Right that came a
    // step later would be missed and fail the test. The limit of 60 ends the loop if nothing is
    // ever hit.
    for (int i = 0; i < 60 && recorder("Left").collisions.empty(); ++i) fly(thrown, 0.1f, 1);
    EXPECT_EQ(recorder("Left").collisions.size(), 1u);
    EXPECT_EQ(recorder("Right").collisions.size(), 1u);  // in that same step
    EXPECT_EQ(recorder("Throwable").collisions.size(), 2u);
}

TEST_F(Contacts, ADestroyedBodyLeavesTheWorldAndReportsNoMore) {
    build = [this](engine::Scene& scene) {
        box(scene, "Hole", {0, 0, 0}, {1, 1, 1}, true);
        ball(scene, "Shape", {-2, 0, 0}, false);
    };
    world.load("Play");
    // Lets the bodies enter the physics world first, so the later count of 1 shows a removal.
    steps(1);
    EXPECT_EQ(physics.body_count(), 2u);
    auto& shape = *world.engine().find("Shape");
    // With this speed the shape would cross the hole within the 40 steps below if its body were
    // still simulated.
    shape.get<engine::Rigidbody>()->set_velocity({5, 0, 0});
    world.engine().destroy(shape);
    steps(40);
    EXPECT_EQ(physics.body_count(), 1u);
    EXPECT_TRUE(recorder("Hole").triggers.empty());
}

TEST_F(Contacts, AHiddenBodyLeavesTheWorldAndEntersAgainWhenShown) {
    build = [this](engine::Scene& scene) {
        box(scene, "Floor", {0, 0, 0}, {10, 1, 10});
        // Starts exactly at its resting height, 0.5 + 0.25, so the touch begins at once.
        ball(scene, "Ball", {0, 0.75f, 0}, true);
    };
    world.load("Play");
    steps(5);
    EXPECT_EQ(recorder("Floor").collisions.size(), 1u);
    auto& ball_object = *world.engine().find("Ball");
    ball_object.set_active(false);
    // Five steps of free fall would lower the ball by about 0.06, which the tolerance of 0.02
    // would catch.
    steps(5);
    EXPECT_EQ(physics.body_count(), 1u);
    EXPECT_NEAR(ball_object.transform().position().y, 0.75f, 0.02f);  // hidden: not falling
    ball_object.set_active(true);
    steps(5);
    EXPECT_EQ(physics.body_count(), 2u);
    // Hiding ended the touch, so showing the ball again counts as a new entry even though it never
    // moved away.
    EXPECT_EQ(recorder("Floor").collisions.size(), 2u);
}

TEST_F(Contacts, UnloadingTheSceneEmptiesTheWorld) {
    build = [this](engine::Scene& scene) {
        box(scene, "Floor", {0, 0, 0}, {10, 1, 10});
        box(scene, "Hole", {3, 1, 0}, {1, 1, 1}, true);
        ball(scene, "Ball", {0, 3, 0}, true);
    };
    world.load("Play");
    steps(60);
    // Static boxes and triggers count as bodies too.
    EXPECT_EQ(physics.body_count(), 3u);
    // The ball on the floor is the one pair; the hole spans x = 2.5 to 3.5, out of the ball's
    // reach.
    EXPECT_EQ(physics.touching_pair_count(), 1u);
    world.load("Empty");
    steps(1);
    EXPECT_EQ(physics.body_count(), 0u);
    EXPECT_EQ(physics.touching_pair_count(), 0u);
    world.load("Play");  // and comes back whole
    steps(60);
    EXPECT_EQ(physics.body_count(), 3u);
    // The reload built a new recorder, so it holds the one landing of this run and not the earlier
    // one.
    EXPECT_EQ(recorder("Ball").collisions.size(), 1u);
}

TEST_F(Contacts, AShapeMadeFromATemplateInARunningSceneJoinsAtTheNextStep) {
    build = [this](engine::Scene& scene) { box(scene, "Floor", {0, 0, 0}, {10, 1, 10}); };
    world.load("Play");
    steps(2);
    const engine::ObjectTemplate shape{.name = "Kare",
                                       .build = [this](engine::Scene& scene) -> engine::GameObject& {
                                           // Built at the origin without rotation; instantiate
                                           // supplies the position and the 45 degree turn.
                                           auto& o = box(scene, "Kare", {}, {0.5f, 0.5f, 0.5f});
                                           o.tag = "Kare";
                                           o.add<engine::Rigidbody>();
                                           return o;
                                       }};
    auto& copy = world.engine().instantiate(shape, {1, 2, 0}, {0, 45, 0});
    steps(100);
    EXPECT_EQ(physics.body_count(), 2u);
    // Half the box's height above the floor: 0.5 + 0.25. A turn about y does not change that
    // height, and the box is expected to keep it after landing.
    EXPECT_NEAR(copy.transform().position().y, 0.75f, 0.02f);
    EXPECT_NEAR(copy.transform().position().x, 1, 0.02f);
    EXPECT_NEAR(copy.transform().local_euler.y, 45, 0.5f);
    EXPECT_EQ(recorder("Floor").collisions.size(), 1u);
}

TEST_F(Contacts, AKinematicBodyMadeDynamicStartsToFall) {
    build = [this](engine::Scene& scene) {
        auto& held = box(scene, "Held", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
        held.add<engine::Rigidbody>().is_kinematic = true;
    };
    world.load("Play");
    steps(10);
    auto& body = get<engine::Rigidbody>("Held");
    // Exact comparison: gravity must not move a kinematic body at all.
    EXPECT_EQ(world.engine().find("Held")->transform().position().y, 5);
    // Changing the field is enough; the simulation picks it up in the steps that follow. Ten steps
    // then give 9.81 * 0.2 = 1.962 downwards.
    body.is_kinematic = false;
    steps(10);
    EXPECT_NEAR(body.velocity().y, -9.81f * 10 * kDt, 1e-3f);
}

TEST_F(Contacts, TriggerEnterComesAfterTheFixedUpdateOfItsStepAndBeforeUpdate) {
    build = [this](engine::Scene& scene) {
        box(scene, "Hole", {0, 0, 0}, {1, 1, 1}, true);
        ball(scene, "Shape", {-2, 0, 0}, false);
    };
    world.load("Play");
    steps(1);
    get<engine::Rigidbody>("Shape").set_velocity({5, 0, 0});
    auto entered = [&] {
        return std::find(journal.begin(), journal.end(), "Hole.trigger_enter(Shape)") != journal.end();
    };
    for (int frame = 0; frame < 40 && !entered(); ++frame) {
        // Cleared before each frame, so the journal ends up with just the frame in which the entry
        // happened.
        journal.clear();
        steps(1);  // one fixed step per frame
    }
    // Within each phase Hole comes before Shape, the order in which the scene created them.
    EXPECT_EQ(journal, (std::vector<std::string>{"Hole.fixed_update", "Shape.fixed_update",
                                                 "Hole.trigger_enter(Shape)", "Shape.trigger_enter(Hole)",
                                                 "Hole.update", "Shape.update"}));
}

}  // namespace
