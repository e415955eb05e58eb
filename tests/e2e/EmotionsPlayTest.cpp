#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <functional>
#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

/// The real clock measures the play, and a headless run goes faster than real time, so a
/// run's recorded seconds lie between 0 and the wall-clock length of the whole process.
/// A data folder holding a registered child (record 1) who chose the given guide.
struct RegisteredChild {
    engine::TempDir dir{"oyunlab-emotions"};
    std::string data() const { return dir.path().string() + "/data"; }

    explicit RegisteredChild(int guide) {
        const auto file = dir.file("child.json");
        std::ofstream(file) << R"({"Session": 1, "Policy": 1, "FirstScene": 1, "PlayerName1": "Ayşe", "Guide": )"
                            << guide << "}";
        const auto imported = run_oyunlab({"prefs", "import", file.string(), "--data-dir", data()});
        EXPECT_EQ(imported.exit_code, 0) << imported.errors;
    }
    nlohmann::json store() const {
        const auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data()});
        EXPECT_EQ(dumped.exit_code, 0) << dumped.errors;
        return nlohmann::json::parse(dumped.output);
    }
};

TEST(EmotionsPlay, AutoplayCompletesTheGameHeadlessAndTheRecordHoldsIt) {
    RegisteredChild child(2);
    const auto run = run_oyunlab({"--headless", "--scene", "Emotions", "--autoplay", "--data-dir", child.data()}, 120);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("autoplay: Emotions is over; RouterEmotions is shown"), std::string::npos) << run.output;

    const auto store = child.store();
    EXPECT_EQ(store.value("EmotionsTrue1", -1), 10);
    ASSERT_TRUE(store.contains("EmotionsWrong1")) << "the player errs now and then\n" << store.dump(2);
    const int wrong = store["EmotionsWrong1"];
    EXPECT_GE(wrong, 1);
    EXPECT_EQ(store.value("EmotionsFinished1", ""), "Tamamlandi");
    EXPECT_FALSE(store.contains("EmotionsNotFinished1"));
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
    RegisteredChild child(1);
    const auto script = child.dir.file("leave.txt");
    std::ofstream(script) << "wait 2.5\nclick RouterEmotionsButton\nuntil-scene 1 RouterEmotions\nquit\n";
    const auto run =
        run_oyunlab({"--headless", "--scene", "Emotions", "--script", script.string(), "--data-dir", child.data()});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;

    const auto store = child.store();
    EXPECT_EQ(store.value("EmotionsNotFinished1", ""), "TerkEtti");
    EXPECT_EQ(store.value("EmotionsTime1", -1), 2) << "2.5 s of play, truncated";
    EXPECT_EQ(store.value("EmotionsTouchNumber1", -1), 1) << "the touch on the menu button counts";
    EXPECT_EQ(store.value("EmotionsBitti", ""), "done");
    EXPECT_FALSE(store.contains("EmotionsTrue1"));
}

}  // namespace
