/*
 * Drops shapes into the holes of the Match scene and checks what a right or a wrong one leads to.
 * The parameterised tests run once for each row of kHoles, with the matching shape and with the
 * two others. The SquareHole tests use the first row alone, for re-entry, overlapping flashes,
 * foreign tags and a finished game. SetUp opens the scene with guide 0, place() supplies the
 * shapes, and run_until_gone() tells whether a hole took one. Results are read from the floor
 * colours, the saved counters of session 1, GameManager's fields and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShapesWorld.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr engine::Color kGreen255{0, 255, 0, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};

struct Hole {
    const char* name;   ///< the hole's object, named after its component
    const char* floor;  ///< its floor field
    const char* own;    ///< the tag it takes
    // Tags of the two shapes that do not fit; the wrong-move test drops both, which is why it
    // expects negative to end at 2.
    std::vector<const char*> wrong;
};

const Hole kHoles[] = {
    {"karetrigger", "zemin1", "Kare", {"Ucgen", "Yuvarlak"}},
    {"ucgentrigger", "zemin3", "Ucgen", {"Yuvarlak", "Kare"}},
    {"yuvarlaktrigger", "zemin2", "Yuvarlak", {"Ucgen", "Kare"}},
};

/// The game without a guide: no shape comes by itself, the test places each one.
struct Holes : ::testing::TestWithParam<Hole>, ShapesWorld {
    void SetUp() override { open(0); }

    engine::GameObject& place(std::string_view tag, engine::Vec3 at) {
        for (const engine::ObjectTemplate* shape : gm->objects)
            if (shape->name == tag) return world.engine().instantiate(*shape, at, {});
        // A failed lookup records a failure and also throws, because there is no object to return
        // a reference to.
        ADD_FAILURE() << "no template " << tag;
        throw std::logic_error("no template");
    }
    engine::Vec3 hole_centre(const Hole& hole) {
        return world.engine().find(hole.name)->transform().position() + engine::Vec3{0, 0.5f, 0};
    }
    engine::GameObject& drop_into(const Hole& hole, std::string_view tag) {
        return place(tag, hole_centre(hole));
    }
    /// Frames until the shape has gone (true) or `seconds` passed.
    bool run_until_gone(const engine::GameObject& shape, double seconds = 0.3) {
        // Looks after each step, so game time stands at the frame in which the shape went; the
        // flash timings in the tests are measured from there.
        for (double t = 0; t < seconds; t += testing_support::TestWorld::kFrame) {
            world.step();
            if (!shape.alive()) return true;
        }
        return false;
    }
    std::vector<engine::Color> other_floors(const Hole& hole) {
        std::vector<engine::Color> colours;
        for (const Hole& other : kHoles)
            if (std::string(other.name) != hole.name) colours.push_back(floor_colour(other.floor));
        return colours;
    }
};

TEST_P(Holes, TheirOwnShapeFlashesTheFloorGoesAndBringsTheNextShape) {
    const Hole& hole = GetParam();
    // Taken before the drop, so the later comparison shows that the other two floors kept the
    // colours they had.
    const auto others = other_floors(hole);
    engine::GameObject& shape = drop_into(hole, hole.own);
    ASSERT_TRUE(run_until_gone(shape));
    EXPECT_EQ(floor_colour(hole.floor), kGreen255);
    EXPECT_EQ(other_floors(hole), others) << "each floor has its own colour";
    EXPECT_EQ(session_int("ShapesTrue"), 1);
    EXPECT_EQ(gm->positive, 1);
    const auto next = shapes();
    ASSERT_EQ(next.size(), 1u) << "one new shape, of any kind";
    EXPECT_NEAR(next.front()->transform().position().z, gm->spawn->position().z, 0.05f);
    // The two waits enclose the 0.4 s delay: after 0.35 s the floor must still be green, after
    // 0.45 s it must be black.
    world.run_for(0.35);
    EXPECT_EQ(floor_colour(hole.floor), kGreen255);
    world.run_for(0.1);
    EXPECT_EQ(floor_colour(hole.floor), kBlack) << "\"siyah\" 0.4 s later";
}

TEST_P(Holes, AnotherShapeIsAWrongMoveAndStaysInPlay) {
    const Hole& hole = GetParam();
    const engine::Color before = floor_colour(hole.floor);
    for (const char* tag : hole.wrong) {
        world.log().clear();
        // Both wrong shapes run in the same scene and the saved count goes on, so each is compared
        // with the value just before its own drop.
        const int wrong_before = session_int("ShapesWrong");
        engine::GameObject& shape = drop_into(hole, tag);
        EXPECT_FALSE(run_until_gone(shape)) << tag;
        EXPECT_EQ(session_int("ShapesWrong"), wrong_before + 1) << tag;
        EXPECT_EQ(world.log().count("Yanlış!"), 1) << tag;
        EXPECT_EQ(floor_colour(hole.floor), before);
        // A wrong shape stays alive, so it is removed by hand; otherwise it would still be in the
        // hole at the next drop and shapes() would not be empty at the end.
        world.engine().destroy(shape);
        world.step();
    }
    EXPECT_EQ(gm->negative, 2);
    EXPECT_TRUE(shapes().empty()) << "a wrong move brings no new shape";
    EXPECT_FALSE(world.prefs().has_key("ShapesTrue1"));
}

INSTANTIATE_TEST_SUITE_P(AllThree, Holes, ::testing::ValuesIn(kHoles),
                         [](const auto& info) { return std::string(info.param.name); });

// A fixture for tests that run once. GetParam() has a value only inside TEST_P, so these tests
// take kHoles[0] themselves.
struct SquareHole : Holes {};

TEST_F(SquareHole, AWrongShapeThatLeavesAndEntersAgainCountsAgain) {
    const Hole& hole = kHoles[0];
    engine::GameObject& triangle = drop_into(hole, "Ucgen");
    world.run_for(0.2);
    auto* body = triangle.get<engine::Rigidbody>();
    // Takes the triangle out of the hole through its body; the count still at 1 shows that leaving
    // adds nothing.
    body->move_position({-1, 0.5f, -2.5f});
    world.run_for(0.2);
    EXPECT_EQ(session_int("ShapesWrong"), 1);
    body->move_position(hole_centre(hole));
    world.run_for(0.2);
    EXPECT_EQ(session_int("ShapesWrong"), 2);
    EXPECT_EQ(world.log().count("Yanlış!"), 2);
    EXPECT_TRUE(triangle.alive());
}

TEST_F(SquareHole, TwoQuickRightMovesEndTheSecondFlashWithTheFirstSiyah) {
    const Hole& hole = kHoles[0];
    ASSERT_TRUE(run_until_gone(drop_into(hole, "Kare")));
    const double first = world.engine().time();
    world.run_for(0.15);
    ASSERT_TRUE(run_until_gone(drop_into(hole, "Kare")));
    const double second = world.engine().time();
    EXPECT_EQ(floor_colour(hole.floor), kGreen255);
    EXPECT_EQ(session_int("ShapesTrue"), 2);
    // The first "siyah" is due 0.4 s after the first shape went, so waiting until 0.42 s passes it
    // while the second one is still to come.
    world.run_for(first + 0.42 - world.engine().time());
    EXPECT_EQ(floor_colour(hole.floor), kBlack);
    EXPECT_LT(world.engine().time() - second, 0.4) << "the second flash was cut short";
    world.run_for(0.3);
    EXPECT_EQ(floor_colour(hole.floor), kBlack) << "the second \"siyah\" finds it black";
}

TEST_F(SquareHole, ObjectsWithOtherTagsAreIgnored) {
    const Hole& hole = kHoles[0];
    auto& box = world.engine().active_scene().create("Crate", hole_centre(hole));
    box.tag = "Joystick";
    // With a collider and a body the crate can be noticed by the physics, so the missing counters
    // come down to its tag.
    box.add<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    box.add<engine::Rigidbody>();
    world.run_for(0.3);
    EXPECT_TRUE(box.alive());
    EXPECT_FALSE(world.prefs().has_key("ShapesTrue1"));
    EXPECT_FALSE(world.prefs().has_key("ShapesWrong1"));
    EXPECT_FALSE(world.log().contains("Yanlış!"));
}

TEST_F(SquareHole, AfterTheGameIsCompleteARightMoveStillFlashesCountsAndBringsAShape) {
    // Ten right moves are counted by direct calls, with no shape dropped; the real drop that
    // follows makes the saved count 11.
    for (int i = 0; i < 10; ++i) gm->PositiveCount();
    ASSERT_TRUE(run_until_gone(drop_into(kHoles[0], "Kare")));
    EXPECT_EQ(floor_colour("zemin1"), kGreen255);
    EXPECT_EQ(session_int("ShapesTrue"), 11);
    EXPECT_EQ(shapes().size(), 1u);
}

}  // namespace
