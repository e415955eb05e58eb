#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ExportedEvents.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

using Event = testing_support::ExportedEvent;

// Touches left out: the checks here are about what the play itself logged.
std::vector<Event> exported_events(const std::string& data) {
    return testing_support::exported_events(data, /*with_touches=*/false);
}

std::string dumped(const std::string& dump, const std::string& key) {
    std::smatch found;
    if (!std::regex_search(dump, found, std::regex("\"" + key + "\": (\"[^\"]*\"|-?[0-9]+)"))) return {};
    return found[1];
}

int count(const std::vector<Event>& events, const std::string& kind) {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
}

/// A data folder with a registered child in record 3, and a run of the real executable
/// on it (headless: its clock moves with the frames, so the seconds are exact).
struct Device {
    engine::TempDir dir{"oyunlab-background"};
    std::string data = (dir.path() / "data").string();

    Device() {
        const auto child = dir.file("child.json");
        std::ofstream(child, std::ios::binary)
            << R"({"Session": 3, "Guide": 1, "Policy": 1, "FirstScene": 1})";
        EXPECT_EQ(run_oyunlab({"prefs", "import", child.string(), "--data-dir", data}).exit_code, 0);
    }

    testing_support::ProcessResult play(const std::string& scene, const std::string& steps) {
        const auto script = dir.file("steps.txt");
        std::ofstream(script, std::ios::binary) << steps;
        return run_oyunlab({"--headless", "--scene", scene, "--script", script.string(), "--data-dir", data});
    }

    std::string dump() { return run_oyunlab({"prefs", "dump", "--data-dir", data}).output; }
};

/// A way of going away and coming back, taken in the middle of a play.
struct AwayAndBack {
    const char* name;
    const char* scene;
    const char* game;
    const char* time_key;  // the play's seconds in record 3
    const char* router;    // the button that leaves the play
    const char* away;      // `window` step
    const char* back;
    bool pauses;  // false: the game went on in front of the child
};

class Backgrounding : public ::testing::TestWithParam<AwayAndBack> {};

// 5 s of play, 30 s away, 5 s of play and the second the menu button is held: a pause
// leaves 11 s, a focus change 41 s.
TEST_P(Backgrounding, PausesThePlayOnlyWhenItReallyLeavesTheScreen) {
    const AwayAndBack& c = GetParam();
    Device device;
    const auto run = device.play(c.scene, std::string("wait 5\nwindow ") + c.away + "\nwait 30\nwindow " +
                                              c.back + "\nwait 5\nhold " + c.router + " 1\nwait 0.5\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;

    const std::string seconds = dumped(device.dump(), std::string(c.time_key) + "3");
    ASSERT_FALSE(seconds.empty()) << device.dump();
    const int expected = c.pauses ? 11 : 41;
    EXPECT_NEAR(std::stoi(seconds), expected, 1) << "stored seconds";

    const auto events = exported_events(device.data);
    EXPECT_EQ(count(events, "paused"), c.pauses ? 1 : 0);
    EXPECT_EQ(count(events, "resumed"), c.pauses ? 1 : 0);
    EXPECT_EQ(count(events, "left"), 1);
    // Game time stood still: nothing of the play happened while it was away.
    bool away = false;
    for (const auto& e : events) {
        if (e.kind == "paused") {
            EXPECT_EQ(e.game, c.game) << "the pause belongs to the open play";
            away = true;
        } else if (e.kind == "resumed") {
            away = false;
        } else {
            EXPECT_FALSE(away) << e.kind << " while in the background";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Backgrounding,
    ::testing::Values(AwayAndBack{"ShapesMinimized", "Match", "Shapes", "ShapesTime", "RouterShapesButton",
                                  "minimize", "restore", true},
                      AwayAndBack{"ShapesHidden", "Match", "Shapes", "ShapesTime", "RouterShapesButton",
                                  "hide", "show", true},
                      AwayAndBack{"ShapesSystemBackground", "Match", "Shapes", "ShapesTime",
                                  "RouterShapesButton", "background", "foreground", true},
                      AwayAndBack{"CardsMinimized", "Cards 1", "Cards", "Time", "RouterCardsButton",
                                  "minimize", "restore", true},
                      AwayAndBack{"ThrowingMinimized", "360", "Throwing", "360Time", "Router360Button",
                                  "minimize", "restore", true},
                      AwayAndBack{"EmotionsHidden", "Emotions", "Emotions", "EmotionsTime",
                                  "RouterEmotionsButton", "hide", "show", true},
                      AwayAndBack{"ShapesFocusLost", "Match", "Shapes", "ShapesTime", "RouterShapesButton",
                                  "focus-lost", "focus-gained", false},
                      AwayAndBack{"CardsFocusLost", "Cards 1", "Cards", "Time", "RouterCardsButton",
                                  "focus-lost", "focus-gained", false}),
    [](const auto& info) { return std::string(info.param.name); });

/// Window steps in a Shapes play that must add up to `pauses` pauses (and as many resumes)
/// and `seconds` of stored play.
struct WindowSteps {
    const char* name;
    const char* steps;
    int pauses;
    int seconds;
};

class BackgroundingSteps : public ::testing::TestWithParam<WindowSteps> {};

TEST_P(BackgroundingSteps, PauseAndResumeOnlyAsTheScreenReallyWentAndCame) {
    const WindowSteps& c = GetParam();
    Device device;
    const auto run = device.play("Match", c.steps);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto events = exported_events(device.data);
    EXPECT_EQ(count(events, "paused"), c.pauses);
    EXPECT_EQ(count(events, "resumed"), c.pauses);
    EXPECT_NEAR(std::stoi(dumped(device.dump(), "ShapesTime3")), c.seconds, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BackgroundingSteps,
    ::testing::Values(WindowSteps{"RepeatedEventsPauseAndResumeOnce",
                                  "wait 2\nwindow minimize\nwindow hide\nwindow background\nwait 20\n"
                                  "window restore\nwindow show\nwindow foreground\nwait 2\n"
                                  "hold RouterShapesButton 1\nwait 0.5\n",
                                  1, 4},
                      // As SDL's X11 window does once while it is made: hidden and shown again
                      // before a frame could show anything.
                      WindowSteps{"AHideAndShowBetweenTwoFramesIsNoPause",
                                  "window show hide show\nwait 3\nwindow hide show\nwait 3\n"
                                  "window minimize restore\nhold RouterShapesButton 1\nwait 0.5\n",
                                  0, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Backgrounding, OnAMenuLogsThePauseOutsideAnyPlay) {
    Device device;
    const auto run = device.play("Entry 1", "wait 1\nwindow minimize\nwait 10\nwindow restore\nwait 1\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto events = exported_events(device.data);
    ASSERT_EQ(count(events, "paused"), 1);
    ASSERT_EQ(count(events, "resumed"), 1);
    for (const auto& e : events) {
        EXPECT_EQ(e.play, 0) << e.kind;
        EXPECT_EQ(e.game, "") << e.kind;
    }
}

TEST(Backgrounding, QuittingWhileAwayClosesThePlayAsLeftWithItsForegroundSeconds) {
    Device device;
    const auto run = device.play("Match", "wait 4\nwindow minimize\nwait 60\nwindow close\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const std::string dump = device.dump();
    EXPECT_EQ(dumped(dump, "ShapesNotFinished3"), "\"TerkEtti\"") << dump;
    EXPECT_NEAR(std::stoi(dumped(dump, "ShapesTime3")), 4, 1) << dump;
    const auto events = exported_events(device.data);
    EXPECT_EQ(count(events, "paused"), 1);
    EXPECT_EQ(count(events, "resumed"), 0);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, "left");
    EXPECT_EQ(events.back().item, "quit");
}

TEST(Backgrounding, AnUnknownWindowStepFailsTheScriptWithTheNames) {
    Device device;
    const auto run = device.play("Entry 1", "window iconify\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.output.find("window needs one or more of minimize, restore"), std::string::npos)
        << run.output;
}

}  // namespace
