/*
 * Checks the order in which the engine calls components, subsystems, delayed calls and tweens
 * within a frame, and when scenes and objects come and go. Journal components, and in one test a
 * subsystem, append short entries to one shared vector of strings; a test loads a scene, steps the
 * world by a chosen time and compares what take() hands over. Since take() also empties the
 * journal, a bare call to it drops entries that the next comparison should not see.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Subsystem.h"
#include "support/JournalComponent.h"
#include "support/TestWorld.h"

using testing_support::JournalComponent;
using testing_support::TestWorld;

namespace {

/// Writes the subsystem stages into the same journal.
class JournalSubsystem : public engine::Subsystem {
public:
    explicit JournalSubsystem(std::vector<std::string>& journal) : journal_(journal) {}
    void poll_input(engine::Engine&) override { journal_.push_back("input"); }
    void physics_step(engine::Engine&, float) override { journal_.push_back("simulate"); }
    void draw(engine::Engine&) override { journal_.push_back("draw"); }

private:
    // Held by reference, so the vector must outlive the subsystem.
    std::vector<std::string>& journal_;
};

struct EngineFrame : ::testing::Test {
    // Members are destroyed in reverse order of declaration, so this must stay above world.
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    TestWorld world{1, false};
    JournalComponent* a = nullptr;

    // The builders run when their scene is loaded, not here, so `a` stays null until a test loads
    // "One".
    void SetUp() override {
        world.add_scene("One", [this](engine::Scene& scene) {
            a = &scene.create("A").add<JournalComponent>(journal, "a");
        });
        world.add_scene(
            "Two", [this](engine::Scene& scene) { scene.create("B").add<JournalComponent>(journal, "b"); });
    }
    // std::exchange leaves an empty journal behind, so an entry is handed over once.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
};

TEST_F(EngineFrame, HooksRunInTheDocumentedOrderWithinOneFrame) {
    JournalSubsystem subsystem(journal);
    world.engine().add_subsystem(&subsystem);
    world.load("One");
    EXPECT_EQ(take(), (std::vector<std::string>{"a.awake", "a.on_enable"}));
    // Fixed steps are 0.02 s long, so a frame of 0.01 s holds none and the list has neither
    // fixed_update nor simulate.
    world.step(1, 0.01f);
    EXPECT_EQ(take(), (std::vector<std::string>{"input", "a.start", "a.update", "draw"}));

    // A delay of 0 still waits for the next frame, where delayed calls come after update and
    // before tweens.
    a->invoke("Ping", 0);
    a->start_routine("Steps");  // first step runs at once
    auto& tweened = a->object();
    world.engine().tweens().add(tweened, 1, {}, [this](float) { journal.push_back("tween"); });
    // Drops what the routine's first step wrote, so that the list below holds one frame alone.
    take();

    // The 0.01 s left from the frame before plus 0.02 s make 0.03 s: one fixed step, with 0.01 s
    // kept.
    world.step(1, 0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"input", "a.fixed_update", "simulate", "a.update", "a.Ping",
                                                "tween", "draw"}));
    // The subsystem is a local and dies before the fixture's world, so the engine must let go of
    // its address first.
    world.engine().remove_subsystem(&subsystem);
}

TEST_F(EngineFrame, FixedStepsFollowGameTimeNotFrames) {
    world.load("One");
    // A frame of zero length lets `a` start without adding time, so the sums below begin at 0.
    world.step(1, 0.0f);
    // Empties the journal as it counts, so a count covers the frames since the previous one.
    auto count_fixed = [&] {
        auto all = take();
        return std::count(all.begin(), all.end(), "a.fixed_update");
    };
    world.step(1, 0.05f);  // 2.5 steps' worth: two now, the half carries over
    EXPECT_EQ(count_fixed(), 2);
    world.step(1, 0.01f);  // 0.01 + 0.01 carried = one more step
    EXPECT_EQ(count_fixed(), 1);
    world.engine().time_scale = 0.5f;
    world.step(5, 0.02f);  // 0.05 s of game time: two steps, the rest carried over
    EXPECT_EQ(count_fixed(), 2);
}

TEST_F(EngineFrame, SceneLoadIsDeferredToTheNextFrameAndCodeAfterTheRequestRuns) {
    world.load("One");
    world.step();
    take();
    world.engine().load_scene("Two");
    a->note("after-request");
    EXPECT_EQ(world.scene(), "One");
    world.step();
    EXPECT_EQ(world.scene(), "Two");
    // The switch comes ahead of the frame's updates: the old scene is torn down before the new one
    // awakes, `a` gets no further update, and b starts and updates in that same frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.after-request", "a.on_destroy", "b.awake", "b.on_enable",
                                                "b.start", "b.update"}));
}

TEST_F(EngineFrame, DestroyedObjectsLeaveAtTheEndOfTheFrameButStayReadable) {
    world.load("One");
    world.step();
    a->object().tag = "Thing";
    world.engine().destroy(a->object());
    EXPECT_EQ(world.engine().find_with_tag("Thing"), &a->object()) << "still there until the frame ends";
    a->invoke("Ping", 0.1);
    take();
    // Two default frames of 1/60 s add up to 0.033 s, so this second one holds a fixed step. An
    // object marked for destruction still gets its hooks in that last frame.
    world.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.fixed_update", "a.update", "a.on_destroy"}));
    EXPECT_EQ(world.engine().find_with_tag("Thing"), nullptr);
    EXPECT_TRUE(a->object().gone());
    // Runs well past the 0.1 s of the Ping asked for above, which is dropped with its owner.
    world.run_for(0.5);
    EXPECT_TRUE(take().empty()) << "no hooks and no delayed calls after leaving";
    EXPECT_EQ(a->object().name(), "A") << "memory lives until the scene unloads";
}

TEST_F(EngineFrame, ObjectsKeptAcrossLoadsSurviveAndOthersAreUnloaded) {
    world.load("One");
    world.engine().keep_across_loads(a->object());
    // Switches before it returns, so the awake entries of both objects are already written and the
    // next take() drops them.
    world.engine().load_scene_now("Two");
    take();
    world.step();
    // Starts come in the order a, b, yet the kept object updates after the one from the new scene.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "b.start", "b.update", "a.update"}));
    EXPECT_EQ(world.engine().find("A"), &a->object());
}

TEST_F(EngineFrame, HiddenObjectsWaitForStartAndAreToldEachTimeTheyAreShown) {
    world.load("One");
    a->object().set_active(false);
    world.step(2);
    // Both entries were written during the load, before the object was hidden; start is what waits
    // until it is shown.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.awake", "a.on_enable"}));
    // Showing writes on_enable at once and hiding writes nothing, so these three calls leave two
    // entries before the frame begins.
    a->object().set_active(true);
    a->object().set_active(false);
    a->object().set_active(true);
    world.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.on_enable", "a.on_enable", "a.start", "a.update"}));
}

TEST_F(EngineFrame, QuitTellsLiveComponentsOnceAtTheEndOfTheFrame) {
    world.load("One");
    world.step();
    take();
    world.engine().quit();
    world.engine().quit();
    // No step lies between quit() and this check: the hook has run by the time the call returns,
    // and the second call adds nothing.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.quit"}));
    world.step();
    auto after = take();
    EXPECT_EQ(std::count(after.begin(), after.end(), "a.quit"), 0);
}

TEST_F(EngineFrame, TemplatesAreAwokenAfterTheirBuilderWiredThem) {
    world.load("One");
    JournalComponent* made = nullptr;
    bool wired_before_awake = false;
    engine::ObjectTemplate piece{"Piece", [&](engine::Scene& scene) -> engine::GameObject& {
                                     auto& object = scene.create("Piece");
                                     made = &object.add<JournalComponent>(journal, "piece");
                                     // Adding the component must not awake it yet; an entry here
                                     // would mean that awake ran before the builder had finished.
                                     wired_before_awake = journal.empty();
                                     return object;
                                 }};
    // The builder's check depends on this: the load has already written a.awake and a.on_enable,
    // and with them in the journal wired_before_awake would come out false.
    take();
    auto& copy = world.engine().instantiate(piece, {1, 2, 3}, {0, 90, 0});
    EXPECT_TRUE(wired_before_awake);
    EXPECT_EQ(take(), (std::vector<std::string>{"piece.awake", "piece.on_enable"}));
    EXPECT_EQ(copy.transform().position(), (engine::Vec3{1, 2, 3}));
    auto& child = world.engine().instantiate(piece, a->transform());
    EXPECT_EQ(child.transform().parent(), &a->transform());
}

// Frames reach only shown objects, found from the roots, yet call them in the order they
// were made, wherever they hang; and objects destroyed together leave in that order too.
TEST_F(EngineFrame, UpdatesKeepTheOrderOfMakingWhileHiddenSubtreesAreSkipped) {
    JournalComponent* late_child = nullptr;
    engine::GameObject* hidden = nullptr;
    world.add_scene("Tree", [&](engine::Scene& scene) {
        engine::GameObject& first = scene.create("First");
        first.add<JournalComponent>(journal, "first");
        scene.create("Second").add<JournalComponent>(journal, "second");
        hidden = &scene.create("Hidden");
        hidden->add<JournalComponent>(journal, "hidden");
        scene.create("UnderHidden", {}, &hidden->transform()).add<JournalComponent>(journal, "under_hidden");
        hidden->set_active(false);
        // Made last, but hung under the first root: it still updates last.
        late_child =
            &scene.create("LateChild", {}, &first.transform()).add<JournalComponent>(journal, "late");
    });
    world.load("Tree");
    world.step(1, 0.01f);
    take();

    // Empties the journal too, and keeps start and update entries so that awake, enable and fixed
    // entries do not disturb the order under test.
    const auto updates = [this] {
        std::vector<std::string> only;
        for (const std::string& entry : take())
            if (entry.ends_with(".update") || entry.ends_with(".start")) only.push_back(entry);
        return only;
    };
    world.step(1, 0.01f);
    EXPECT_EQ(updates(), (std::vector<std::string>{"first.update", "second.update", "late.update"}));

    // Showing the parent shows its child as well, so both start in the next frame. Starts come
    // before the first update, and the two then update third and fourth, as they were made, ahead
    // of late.
    hidden->set_active(true);
    take();
    world.step(1, 0.01f);
    EXPECT_EQ(updates(),
              (std::vector<std::string>{"hidden.start", "under_hidden.start", "first.update", "second.update",
                                        "hidden.update", "under_hidden.update", "late.update"}));

    // Destroyed in the opposite order to their making, so the expected order cannot come from the
    // order of these calls.
    world.engine().destroy(late_child->object());
    world.engine().destroy(world.engine().find("Second")->get<JournalComponent>()->object());
    take();
    world.step(1, 0.01f);
    const std::vector<std::string> after = take();
    // Exits close the frame, so they are its last two entries; the updates before them are left
    // out.
    const auto leaves = std::vector<std::string>(after.end() - 2, after.end());
    EXPECT_EQ(leaves, (std::vector<std::string>{"second.on_destroy", "late.on_destroy"}));
}

}  // namespace
