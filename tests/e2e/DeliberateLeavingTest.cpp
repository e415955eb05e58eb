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

/// Runs the script on `scene` in a folder of a registered child; returns the run.
testing_support::ProcessResult play(const ChildDataFolder& child, const std::string& scene,
                                const std::string& steps) {
    const auto script = child.file("steps.txt");
    std::ofstream(script, std::ios::binary) << steps;
    return run_oyunlab({"--headless", "--scene", scene, "--script", script.string(), "--data-dir", child.data()});
}

int count(const std::vector<testing_support::ExportedEvent>& events, const std::string& kind,
          const std::string& item = {}) {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind && (item.empty() || e.item == item);
    return n;
}

struct Game {
    const char* scene;
    const char* menu;     // the held way out
    const char* router;   // where it leads
    const char* game;     // the event log's name
    const char* left_key; // the left mark of record 1
};

class EachGame : public ::testing::TestWithParam<Game> {};

// A child tapping everywhere, about seven times a second, never leaves the game: the play
// stays open until the script's own quit ends it, and the scene stays.
TEST_P(EachGame, TwoHundredFiftyRandomTapsLeaveNoGame) {
    const Game& g = GetParam();
    ChildDataFolder child("oyunlab-random-taps", testing_support::registered_child());
    const auto run = play(child, g.scene, std::string("wait 1\nrandom-taps 250 7 2027\nexpect-scene ") + g.scene +
                                              "\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto events = exported_events(child.data());
    EXPECT_GE(count(events, "touch"), 200) << "the taps reached the game";
    EXPECT_EQ(count(events, "left"), 1) << "only the quit at the end closes the play";
    EXPECT_EQ(count(events, "left", "quit"), 1);
}

// Held for a second the menu button leaves and records the play as left; let go at half a
// second it does nothing.
TEST_P(EachGame, TheMenuButtonLeavesOnlyWhenHeldForASecond) {
    const Game& g = GetParam();
    ChildDataFolder child("oyunlab-hold", testing_support::registered_child());
    const auto run = play(child, g.scene,
                          std::string("wait 2\nhold ") + g.menu + " 0.5\nwait 1\nexpect-scene " + g.scene +
                              "\nhold " + g.menu + " 1\nuntil-scene 2 " + g.router + "\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(child.store().value(std::string(g.left_key), ""), "TerkEtti");
    const auto events = exported_events(child.data());
    EXPECT_EQ(count(events, "left"), 1);
    EXPECT_EQ(count(events, "left", "router"), 1);
}

INSTANTIATE_TEST_SUITE_P(Games, EachGame,
                         ::testing::Values(Game{"Match", "RouterShapesButton", "RouterShapes", "Shapes",
                                                "ShapesNotFinished1"},
                                           Game{"Cards 1", "RouterCardsButton", "RouterCards", "Cards",
                                                "CardsNotFinished1"},
                                           Game{"360", "Router360Button", "Router360", "Throwing",
                                                "360NotFinished1"},
                                           Game{"Emotions", "RouterEmotionsButton", "RouterEmotions", "Emotions",
                                                "EmotionsNotFinished1"}),
                         [](const auto& info) {
                             const std::string scene = info.param.game;
                             return scene;
                         });

struct CardScreen {
    const char* test;
    const char* scene;
    const char* before;  // steps that bring the way out on screen
    const char* way_out;
    const char* leads_to;
};

class EachCardScreen : public ::testing::TestWithParam<CardScreen> {};

// The screens opened from the Cards menu keep the child too: random taps leave no screen.
TEST_P(EachCardScreen, TwoHundredFiftyRandomTapsLeaveNoScreen) {
    const CardScreen& c = GetParam();
    ChildDataFolder child("oyunlab-card-screen-taps", testing_support::registered_child());
    const auto run =
        play(child, c.scene, std::string("wait 1\nrandom-taps 250 7 2027\nexpect-scene ") + c.scene + "\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
}

// Their ways out run once held for a second, and not when let go at half a second.
TEST_P(EachCardScreen, TheWayOutLeavesOnlyWhenHeldForASecond) {
    const CardScreen& c = GetParam();
    ChildDataFolder child("oyunlab-card-screen-hold", testing_support::registered_child());
    const auto run = play(child, c.scene,
                          std::string("wait 1\n") + c.before + "hold " + c.way_out + " 0.5\nwait 1\nexpect-scene " +
                              c.scene + "\nhold " + c.way_out + " 1\nuntil-scene 3 " + c.leads_to + "\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
}

// The show's ways out come with its last group of cards.
constexpr const char* kShowToTheEnd = "wait 3\nclick FirstClick\nwait 4\nclick SecondClick\nwait 4\n";

INSTANTIATE_TEST_SUITE_P(
    CardScreens, EachCardScreen,
    ::testing::Values(CardScreen{"ShowHome", "Cards Show", kShowToTheEnd, "GoEntry", "Entry 1"},
                      CardScreen{"ShowCards", "Cards Show", kShowToTheEnd, "Reload", "Cards 1"},
                      CardScreen{"Facts", "Cards Facts", "", "OpenCards1", "Cards 1"},
                      CardScreen{"Stars", "Cards Stars", "", "OpenCards1", "Cards 1"}),
    [](const auto& info) { return std::string(info.param.test); });

// A stray tap on the new-player answer does nothing; a second's hold registers a new child.
TEST(HeldButton, ASecondOnTheNewPlayerAnswerRegistersANewChildAndAStrayTapDoesNot) {
    ChildDataFolder child("oyunlab-new-player", testing_support::registered_child());
    const auto run = play(child, "Entry 1",
                          "wait 1\nclick NewPlayerPanelOpen\nclick OpenNewPlayerScene\nwait 1\n"
                          "expect-scene Entry 1\nhold OpenNewPlayerScene 1\nuntil-scene 2 Entry\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(child.store().value("FirstScene", -1), 0);
}

// A fresh device: random taps on the consent panel never pass the adult gate in front of
// the acceptance; the right answer does.
TEST(AdultGate, HoldsAgainstRandomTapsAndOpensForTheRightAnswer) {
    ChildDataFolder child("oyunlab-gate", nlohmann::json::object({{"Guide", 1}}));
    const auto run = play(child, "Entry",
                          "wait 1\nrandom-taps 250 7 31\nexpect-scene Entry\nshot " +
                              child.file("after-taps.png").string() + "\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(child.store().value("Policy", 0), 0) << "no consent by chance";

    const auto answered = play(child, "Entry",
                               "wait 1\nclick PolicyAccepted\nanswer-gate\nwait 0.5\nquit\n");
    ASSERT_EQ(answered.exit_code, 0) << answered.output << answered.errors;
    EXPECT_EQ(child.store().value("Policy", 0), 1);
}

// After four games left with no answer the menu celebrates nothing.
TEST(VisitPraise, AVisitOfLeftGamesEndsWithoutPraise) {
    ChildDataFolder child("oyunlab-praise", testing_support::registered_child());
    const auto run = play(child, "Entry 1",
                          "wait 1\nclick ClickEmotions\nuntil-scene 3 Emotions\nwait 1\n"
                          "hold RouterEmotionsButton 1\nuntil-scene 3 RouterEmotions\nclick RouterCards_\n"
                          "until-scene 3 Cards 1\nwait 1\nhold RouterCardsButton 1\nuntil-scene 3 RouterCards\n"
                          "click RouterMatch_\nuntil-scene 3 Match\nwait 1\nhold RouterShapesButton 1\n"
                          "until-scene 3 RouterShapes\nclick Router360_\nuntil-scene 3 360\nwait 1\n"
                          "hold Router360Button 1\nuntil-scene 5 Entry 1\nwait 0.5\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    std::ifstream log(std::filesystem::path(child.data()) / "oyunlab.log");
    const std::string lines((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(lines.find("visit celebration: 0 of 4 games completed"), std::string::npos) << lines;
}

}  // namespace
