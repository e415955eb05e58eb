/*
 * Feeds hand-made touches to ContactEvents and checks when an enter is reported and what each side
 * hears. Two objects, A and B, each carry a box collider and a PhysicsRecorder. A test describes a
 * simulation step as a list of touches, step() records and dispatches it, and the recorders then
 * show which hooks were called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/PhysicsRecorder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ContactEvents.h"
#include "support/TestWorld.h"

using engine::ContactEvents;
using testing_support::PhysicsRecorder;
using testing_support::TestWorld;

namespace {

// The enter rules on their own, fed by hand (no physics world is installed here).
struct ContactEventRules : ::testing::Test {
    // Declared before the world because the recorders in the scene keep a reference to it.
    std::vector<std::string> journal;
    TestWorld world{1, false};
    ContactEvents events;
    // Both pointers are null until the load in SetUp runs the scene builder.
    engine::BoxCollider* a = nullptr;
    engine::BoxCollider* b = nullptr;

    void SetUp() override {
        world.add_scene("Pair", [this](engine::Scene& scene) {
            auto& first = scene.create("A");
            a = &first.add<engine::BoxCollider>();
            first.add<PhysicsRecorder>(journal);
            auto& second = scene.create("B");
            b = &second.add<engine::BoxCollider>();
            second.add<PhysicsRecorder>(journal);
        });
        world.load("Pair");
    }
    // Builds a solid, non-trigger touch of the pair. The points are stacked along y, and their
    // normals point up as A is meant to see them.
    ContactEvents::Touch touch(bool in_reach, int points) {
        ContactEvents::Touch t{.a = a, .b = b, .trigger = false, .in_reach = in_reach, .points = {}};
        for (int i = 0; i < points; ++i) t.points.push_back({{0, float(i), 0}, {0, 1, 0}});
        return t;
    }
    // One simulated step: the whole list replaces the previous state first, and the hooks run
    // afterwards. A pair missing from the list counts as apart.
    void step(std::vector<ContactEvents::Touch> touches) {
        events.record_step(std::move(touches));
        events.dispatch();
    }
    std::size_t heard_by_a() { return world.get<PhysicsRecorder>("A").collisions.size(); }
};

TEST_F(ContactEventRules, ATouchWithoutContactPointsIsIgnored) {
    step({touch(true, 0)});
    EXPECT_EQ(heard_by_a(), 0u);
    EXPECT_EQ(events.touching_count(), 0u);
}

TEST_F(ContactEventRules, EnterIsReportedOncePerEntryWithNormalsTurnedForEachSide) {
    // Three steps in a row keep the pair in touch with 2, 1 and 0 points. The single enter carries
    // the two points of the first step.
    step({touch(true, 2)});
    step({touch(true, 1)});
    step({touch(true, 0)});  // points just beyond the surfaces: still touching
    EXPECT_EQ(heard_by_a(), 1u);
    const auto& on_a = world.get<PhysicsRecorder>("A").collisions.at(0);
    const auto& on_b = world.get<PhysicsRecorder>("B").collisions.at(0);
    EXPECT_EQ(on_a.contacts.size(), 2u);
    EXPECT_EQ(on_a.other->name(), "B");
    EXPECT_EQ(on_a.contacts[0].normal.y, 1);
    // The same contact seen from B has its normal reversed, from 1 to -1.
    EXPECT_EQ(on_b.contacts[0].normal.y, -1);

    step({});  // apart
    step({touch(true, 1)});
    EXPECT_EQ(heard_by_a(), 2u);
}

TEST_F(ContactEventRules, AForgottenColliderEntersAfresh) {
    step({touch(true, 1)});
    // Ends the touch without a step apart, so the next identical touch is a new entry and A hears
    // a second one.
    events.forget(*b);
    EXPECT_EQ(events.touching_count(), 0u);
    step({touch(true, 1)});
    EXPECT_EQ(heard_by_a(), 2u);
}

}  // namespace
