/*
 * Plays the Match scene twice through run_oyunlab and judges each run by its exit code and the
 * store it leaves in the child's data folder; the first test also reads the printed lines. That
 * test lets the program play by itself up to the tenth shape, while the second drives it by a
 * script and leaves early. The store tells the two endings apart by which of ShapesFinished1 and
 * ShapesNotFinished1 is present; ShapesBitti is "done" after both.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/ChildDataFolder.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

TEST(ShapesPlay, AutoplayTiltsTenShapesIntoTheirHolesAndTheRecordHoldsTheCompletedGame) {
    testing_support::ChildDataFolder child("oyunlab-shapes", testing_support::registered_child());
    const auto run = run_oyunlab(
        {"--headless", "--autoplay", "--scene", "Match", "--data-dir", child.data(), "--trace-writes"}, 180);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;

    // The game logs each right move's count; a tilted shape never lands in a wrong hole.
    const auto tenth = run.output.find("\n10\n");
    // The newlines on both sides match only a line that is exactly 10. The position found is also
    // where the searches for the completion writes begin, so an earlier write of the same keys
    // would not count.
    ASSERT_NE(tenth, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\n11\n"), std::string::npos);
    EXPECT_EQ(run.output.find("Yanlış!"), std::string::npos) << "the player steers around the other holes";
    // The completion records come right after the tenth move.
    const auto finished = run.output.find("trace-write: ShapesFinished1", tenth);
    const auto flag = run.output.find("trace-write: ShapesBitti", tenth);
    EXPECT_NE(finished, std::string::npos);
    EXPECT_NE(flag, std::string::npos);

    std::smatch after;
    ASSERT_TRUE(std::regex_search(run.output, after,
                                  std::regex(R"(RouterShapes came ([0-9.]+) s after the tenth move)")))
        << run.output;
    const double seconds = std::stod(after[1]);
    EXPECT_GT(seconds, 4.8);
    EXPECT_LT(seconds, 5.3);

    const auto store = child.store();
    // A missing key gives the default, here -1, so it shows up as a failed comparison and not as
    // an exception.
    EXPECT_EQ(store.value("ShapesTrue1", -1), 10);
    EXPECT_EQ(store.value("ShapesFinished1", ""), "Tamamlandi");
    EXPECT_FALSE(store.contains("ShapesNotFinished1"));
    EXPECT_FALSE(store.contains("ShapesWrong1"));
    EXPECT_EQ(store.value("ShapesBitti", ""), "done");
    // A headless clock moves with the game's frames: ten steered shapes take a while.
    const int time = store.value("ShapesTime1", -1);
    EXPECT_GE(time, 10);
    EXPECT_LE(time, 180);
    EXPECT_EQ(store.value("PlayTimeShapes", -1), time);
}

TEST(ShapesPlay, TheMenuButtonLeavesForTheRouterAtOnceMarkedAsLeftAndFinished) {
    testing_support::ChildDataFolder child("oyunlab-shapes", testing_support::registered_child());
    const auto script = child.file("leave.txt");
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the run reads it.
    std::ofstream(script) << "wait 5.5\ntilt 0.3 0\nwait 0.5\nhold RouterShapesButton 1\n"
                             "until-scene 0.2 RouterShapes\nquit\n";
    const auto run = run_oyunlab(
        {"--headless", "--scene", "Match", "--script", script.string(), "--data-dir", child.data()});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto store = child.store();
    EXPECT_EQ(store.value("ShapesNotFinished1", ""), "TerkEtti");
    EXPECT_EQ(store.value("ShapesTime1", -1), 6) << "5 s of play after the start and the held second";
    EXPECT_EQ(store.value("PlayTimeShapes", -1), 6);
    EXPECT_EQ(store.value("ShapesBitti", ""), "done");
    EXPECT_FALSE(store.contains("ShapesFinished1"));
}

}  // namespace
