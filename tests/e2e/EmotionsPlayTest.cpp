/*
 * Plays the Emotions game through the real executable, headless and in a temporary data folder,
 * then judges the run by its exit code and by the records it left in the store. One run is an
 * autoplay that finishes the game; the other follows a script that leaves during the guide video.
 * Both begin with a registered child already in the folder and read the store only after the
 * process has ended. The two endings write different keys, so each test also checks that a key of
 * the other ending is absent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ChildDataFolder.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

TEST(EmotionsPlay, AutoplayCompletesTheGameHeadlessAndTheRecordHoldsIt) {
    testing_support::ChildDataFolder child("oyunlab-emotions",
                                           testing_support::registered_child(1, 2, "Ayşe"));
    const auto run =
        run_oyunlab({"--headless", "--scene", "Emotions", "--autoplay", "--data-dir", child.data()}, 120);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("autoplay: Emotions is over; RouterEmotions is shown"), std::string::npos)
        << run.output;

    const auto store = child.store();
    EXPECT_EQ(store.value("EmotionsTrue1", -1), 10);
    ASSERT_TRUE(store.contains("EmotionsWrong1")) << "the player errs now and then\n" << store.dump(2);
    // The ASSERT above must come first: indexing a const JSON object with a missing key is
    // undefined, not null.
    const int wrong = store["EmotionsWrong1"];
    EXPECT_GE(wrong, 1);
    EXPECT_EQ(store.value("EmotionsFinished1", ""), "Tamamlandi");
    EXPECT_FALSE(store.contains("EmotionsNotFinished1"));
    // The leaving run below stores the same value here, so this key alone does not show that the
    // game was completed.
    EXPECT_EQ(store.value("EmotionsBitti", ""), "done");
    // One touch per face touched, all counted before the tenth answer.
    EXPECT_EQ(store.value("EmotionsTouchNumber1", -1), 10 + wrong);
    // A headless clock moves with the game's frames: ten panels after the guide video take
    // a child-like while, not the fraction of a second the run takes.
    const int seconds = store.value("EmotionsTime1", -1);
    EXPECT_GE(seconds, 10);
    EXPECT_LE(seconds, 120);
    EXPECT_EQ(store.value("PlayTimeEmotions", -1), seconds);
}

TEST(EmotionsPlay, TheMenuButtonDuringTheGuideVideoLeavesForTheRouterAndMarksTheGameLeft) {
    testing_support::ChildDataFolder child("oyunlab-emotions",
                                           testing_support::registered_child(1, 1, "Ayşe"));
    const auto script = child.file("leave.txt");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the executable reads it.
    std::ofstream(script) << "wait 1.5\nhold RouterEmotionsButton 1\nuntil-scene 1 RouterEmotions\nquit\n";
    const auto run = run_oyunlab(
        {"--headless", "--scene", "Emotions", "--script", script.string(), "--data-dir", child.data()});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;

    const auto store = child.store();
    EXPECT_EQ(store.value("EmotionsNotFinished1", ""), "TerkEtti");
    EXPECT_EQ(store.value("EmotionsTime1", -1), 2) << "1.5 s of play and the held second, truncated";
    EXPECT_EQ(store.value("EmotionsTouchNumber1", -1), 1) << "the touch on the menu button counts";
    EXPECT_EQ(store.value("EmotionsBitti", ""), "done");
    EXPECT_FALSE(store.contains("EmotionsTrue1"));
}

}  // namespace
