#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/ChildDataFolder.h"
#include "support/ExportedEvents.h"
#include "support/RunProcess.h"

using testing_support::ChildDataFolder;
using testing_support::exported_events;
using testing_support::run_oyunlab;

namespace {

// The seed fixes the shapes and balls the game draws, so each script meets the same move.
testing_support::ProcessResult play(const ChildDataFolder& child, const std::string& scene,
                                    const std::string& steps) {
    const auto script = child.file("steps.txt");
    std::ofstream(script, std::ios::binary) << steps;
    return run_oyunlab({"--headless", "--seed", "7", "--scene", scene, "--script", script.string(), "--data-dir",
                        child.data()});
}

int count(const std::vector<testing_support::ExportedEvent>& events, const std::string& kind) {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The first shape of seed 7 is not a triangle: steered into the triangle's hole it is a
// wrong move: the red cross shows (on that hole, see the shot) and the counts stay one wrong move.
TEST(WrongSign, AShapeInAWrongHoleShowsTheRedCrossOnThatHoleAndCountsOneWrongMove) {
    ChildDataFolder child("oyunlab-shape-sign", testing_support::registered_child());
    const auto run = play(child, "Match",
                          "wait 5.5\ntilt 0 0.5\nwait 2\nexpect-text WrongCross ✗\n"
                          "shot " + child.file("wrong-shape.png").string() + "\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(count_of(run.output, "Yanlış!"), 1) << run.output;
    const auto store = child.store();
    EXPECT_EQ(store.value("ShapesWrong1", -1), 1) << store.dump(2);
    EXPECT_FALSE(store.contains("ShapesTrue1"));
    const auto events = exported_events(child.data());
    EXPECT_EQ(count(events, "wrong"), 1);
    EXPECT_EQ(count(events, "right"), 0);
    // The wrong names the hole picked and the shape steered into it.
    for (const auto& e : events)
        if (e.kind == "wrong") {
            EXPECT_EQ(e.answer, "hole:triangle");
            EXPECT_TRUE(e.stimulus == "shape:square" || e.stimulus == "shape:circle") << e.stimulus;
        }
}

// The first ball of seed 7 is blue; thrown at 6.4 s it strikes the green board: the red
// cross shows where it struck, and the play counts one touch and one wrong hit.
TEST(WrongSign, AThrowOnAWrongBoardShowsTheRedCrossAndCountsOneWrongHit) {
    ChildDataFolder child("oyunlab-throw-sign", testing_support::registered_child());
    const auto run = play(child, "360",
                          "wait 6.4\nclick ButtonOnClick\nwait 1\nexpect-text WrongCross ✗\n"
                          "shot " + child.file("wrong-throw.png").string() + "\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto store = child.store();
    EXPECT_EQ(store.value("360Wrong1", -1), 1) << store.dump(2);
    EXPECT_FALSE(store.contains("360True1"));
    EXPECT_EQ(store.value("TouchNumber3601", -1), 1);
    const auto events = exported_events(child.data());
    EXPECT_EQ(count(events, "wrong"), 1);
    EXPECT_EQ(count(events, "right"), 0);
    EXPECT_EQ(count(events, "touch"), 1);
    for (const auto& e : events)
        if (e.kind == "wrong") {
            EXPECT_EQ(e.answer, "target:green") << "the board struck, not the ball's own";
            EXPECT_EQ(e.stimulus, "colour:blue");
        }
}

// Thrown at 6 s the same ball strikes the blue board: a right hit shows no cross.
TEST(WrongSign, ARightHitShowsNoCross) {
    ChildDataFolder child("oyunlab-throw-right", testing_support::registered_child());
    const auto run = play(child, "360", "wait 6\nclick ButtonOnClick\nwait 1\nexpect-text WrongCross ✗\nquit\n");
    EXPECT_NE(run.exit_code, 0) << run.output;
    EXPECT_NE((run.output + run.errors).find("no shown text named \"WrongCross\""), std::string::npos)
        << run.output << run.errors;
    const auto store = child.store();
    EXPECT_EQ(store.value("360True1", -1), 1) << store.dump(2);
    EXPECT_FALSE(store.contains("360Wrong1"));
}

}  // namespace
