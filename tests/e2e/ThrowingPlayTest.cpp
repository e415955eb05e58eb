/*
 * Runs the real executable headless on scene 360 with its own player, then checks the same play
 * from two sides. The printed output gives the turns, the end and the number of throws; the stored
 * record must agree with that number. The output is read first, because the throw count parsed
 * from it is the measure for the record's strikes and touches.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ChildDataFolder.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

// Searching again from one character after each hit counts overlapping matches too: "aa" is found
// twice in "aaa".
int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ThrowingPlay, AutoplayCompletesTheGameHeadlessWithThreeTurnsAndTheRecordHoldsIt) {
    testing_support::ChildDataFolder child("oyunlab-throwing", testing_support::registered_child());
    const auto run =
        run_oyunlab({"--headless", "--autoplay", "--scene", "360", "--data-dir", child.data()}, 120);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto done = run.output.find("autoplay: 360 is over after ");
    ASSERT_NE(done, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Router360 is shown", done), std::string::npos);
    EXPECT_EQ(count_of(run.output, "autoplay: 360 view turned to "), 3) << run.output;
    EXPECT_NE(run.output.find("view turned to 360 degrees"), std::string::npos);
    EXPECT_EQ(run.output.find("struck no target"), std::string::npos)
        << "the player also throws during the turns, and every throw meets a board";
    // stoi reads the digits straight after the prefix and stops at the first other character; with
    // no digit there it throws and the test fails.
    const int throws =
        std::stoi(run.output.substr(done + std::string("autoplay: 360 is over after ").size()));

    const auto store = child.store();
    EXPECT_EQ(store.value("360True1", -1), 15);
    ASSERT_TRUE(store.contains("360Wrong1")) << "the player errs now and then\n" << store.dump(2);
    const int wrong = store["360Wrong1"];
    EXPECT_GE(wrong, 1);
    // With 18 throws, 15 right and 4 wrong still pass (19 against 19), 5 wrong do not.
    EXPECT_LE(15 + wrong, throws + 1) << "a corner strike may count twice, but rarely";
    EXPECT_EQ(store.value("360Finished1", ""), "Tamamlandi");
    EXPECT_FALSE(store.contains("360NotFinished1"));
    EXPECT_EQ(store.value("360Bitti", ""), "done");
    // One touch per click on the throw button; the player stops throwing at the fifteenth hit.
    EXPECT_EQ(store.value("TouchNumber3601", -1), throws);
    EXPECT_EQ(store.value("TouchCount360", -1), throws);
    const int seconds = store.value("360Time1", -1);
    EXPECT_GE(seconds, 10) << "the guide video and fifteen throws take a while of game time";
    EXPECT_EQ(store.value("PlayTime360", -1), seconds);
}

}  // namespace
