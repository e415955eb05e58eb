/*
 * Drives the real executable into a game scene, leaves the play in one chosen way, and checks that
 * the stored figures and the event log tell the same story. Each run first imports a record for
 * child 3, so the figures are looked up under keys ending in 3. A scripted run covers the ways out
 * that taps and the quit step can reach, and a separate test ends a play with SIGTERM. In both,
 * the preferences dump and the exported events are read only after the game process has ended.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/LiveProcess.h"
#include "support/ExportedEvents.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

/// One way out of a game's play, taken by taps of the real executable.
struct WayOut {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    const char* scene;      // the game scene the run starts on
    const char* steps;      // script lines after the play has run 2.5 s
    const char* game;       // the event log's game name
    const char* way;        // the item of the play's `left` event
    // This and the two prefixes below get the child's number appended: "CardsNotFinished" is
    // looked up as "CardsNotFinished3".
    const char* mark;       // the left-mark prefix
    const char* time;       // the seconds prefix
    const char* touch;      // the touches prefix; empty: the game counts none
    const char* ends_on;    // the scene active when the script ends
    bool replayed = false;  // a new play of the game follows in the same record
};

using Event = testing_support::ExportedEvent;
using testing_support::exported_events;

// Finds a key in the dump's text and returns its value as printed: a string keeps its quotes, a
// number is bare digits, and a missing key gives an empty string. The opening quote in the pattern
// keeps "Time3" from matching inside "ShapesTime3". The key goes into the pattern unescaped, so it
// must hold no regex metacharacters.
std::string dumped(const std::string& dump, const std::string& key) {
    std::smatch found;
    if (!std::regex_search(dump, found, std::regex("\"" + key + "\": (\"[^\"]*\"|-?[0-9]+)"))) return {};
    return found[1];
}

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, RecordTheLeftPlayOnceAndWhole) {
    const WayOut& w = GetParam();
    engine::TempDir dir{"oyunlab-ways-out"};
    const std::string data = (dir.path() / "data").string();
    const auto child = dir.file("child.json");
    std::ofstream(child, std::ios::binary) << R"({"Session": 3, "Guide": 1, "Policy": 1, "FirstScene": 1,
        "PlayerName3": "Deniz", "PlayerInfo3": "deneme", "PlayerSex3": "Kız", "PlayerAge3": "6"})";
    ASSERT_EQ(run_oyunlab({"prefs", "import", child.string(), "--data-dir", data}).exit_code, 0);
    const auto script = dir.file("way.txt");
    // The 2.5 s wait comes before the way out, which is what lets the test demand at least 2
    // recorded whole seconds.
    std::ofstream(script, std::ios::binary) << "wait 2.5\n"
                                            << w.steps << "\nwait 0.5\nexpect-scene " << w.ends_on << "\n";

    const auto run =
        run_oyunlab({"--headless", "--scene", w.scene, "--script", script.string(), "--data-dir", data});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;

    const std::string dump = run_oyunlab({"prefs", "dump", "--data-dir", data}).output;
    EXPECT_EQ(dumped(dump, std::string(w.mark) + "3"), "\"TerkEtti\"") << dump;
    const std::string seconds = dumped(dump, std::string(w.time) + "3");
    // Must stop the test here: std::stoi throws on an empty string.
    ASSERT_FALSE(seconds.empty()) << "no seconds recorded\n" << dump;
    // A new play in the record replaces the figures: all of them are the later play's.
    EXPECT_GE(std::stoi(seconds), w.replayed ? 0 : 2);

    const auto events = exported_events(data);
    ASSERT_FALSE(events.empty());
    // Play number 0 stands for "no play" throughout this test, so it also serves as "not found
    // yet".
    long long play = 0, last_play = 0;
    for (const auto& e : events)
        if (e.kind == "play_started" && e.game == w.game) {
            // Keeps the first play of this game while last_play moves on to the latest. With plays
            // 1 and 2 in the log, play ends as 1 and last_play as 2; with a single play both are
            // equal.
            if (!play) play = e.play;
            last_play = e.play;
        }
    ASSERT_NE(play, 0) << "the play was not logged";
    // Checks both directions: a restart must log a second play, and no other way out may start
    // one.
    EXPECT_EQ(last_play != play, w.replayed);
    int last_play_touches = 0;
    // Needs its own pass, because last_play is known only once the loop above has seen every
    // event.
    for (const auto& e : events) last_play_touches += e.play == last_play && e.kind == "touch";
    int lefts = 0, touches = 0;
    bool ended = false;
    for (const auto& e : events) {
        if (e.play == 0) {
            EXPECT_NE(e.kind, "shown") << "an event outside a play: event " << e.number;
        }
        // From here on only the play that was left is judged; a replay's events belong to another
        // play number.
        if (e.play != play) continue;
        if (e.kind == "left") {
            ++lefts;
            EXPECT_EQ(e.item, w.way);
            ended = true;
        } else if (e.kind == "touch") {
            // A touch logged after the `left` event is accepted and still counted; any other kind
            // of event after it fails below.
            ++touches;
        } else {
            EXPECT_FALSE(ended) << e.kind << " after the play was left, event " << e.number;
        }
    }
    EXPECT_EQ(lefts, 1);
    // An empty prefix skips the check. After a replay the stored count must be the later play's:
    // with 4 touches before the restart and none after, 0 is expected, not 4.
    if (*w.touch) {
        EXPECT_EQ(dumped(dump, std::string(w.touch) + "3"),
                  std::to_string(w.replayed ? last_play_touches : touches))
            << dump;
    }
}

// The practice row passes through further scenes before it ends on Router360, yet its play must
// still show a single `left` event, with the item "practice".
INSTANTIATE_TEST_SUITE_P(
    Games, WaysOut,
    ::testing::Values(
        WayOut{"CardsRouter", "Cards 1", "hold RouterCardsButton 1", "Cards", "router", "CardsNotFinished",
               "Time", "TouchNumber", "RouterCards"},
        WayOut{"CardsHome", "Cards 1", "click HomePanelOpen\nhold GoHome 1", "Cards", "home",
               "CardsNotFinished", "Time", "TouchNumber", "Entry 1"},
        WayOut{"CardsRestart", "Cards 1", "click HomePanelOpen\nhold TrueOptionClicked 1", "Cards", "restart",
               "CardsNotFinished", "Time", "TouchNumber", "Cards 1", true},
        WayOut{"CardsShow", "Cards 1", "click HomePanelOpen\nhold OpenCardShow 1", "Cards", "card_show",
               "CardsNotFinished", "Time", "TouchNumber", "Cards Show"},
        WayOut{"CardsFacts", "Cards 1", "click HomePanelOpen\nhold OpenFactCards 1", "Cards", "fact_cards",
               "CardsNotFinished", "Time", "TouchNumber", "Cards Facts"},
        WayOut{"CardsStars", "Cards 1", "click HomePanelOpen\nhold OpenStarBoard 1", "Cards", "star_board",
               "CardsNotFinished", "Time", "TouchNumber", "Cards Stars"},
        WayOut{"CardsExit", "Cards 1", "click HomePanelOpen\nclick ExitButtonClick\nanswer-gate\nclick ExitApp", "Cards",
               "exit", "CardsNotFinished", "Time", "TouchNumber", "Cards 1"},
        WayOut{"CardsQuit", "Cards 1", "quit", "Cards", "quit", "CardsNotFinished", "Time", "TouchNumber",
               "Cards 1"},
        WayOut{"ShapesRouter", "Match", "hold RouterShapesButton 1", "Shapes", "router", "ShapesNotFinished",
               "ShapesTime", "", "RouterShapes"},
        WayOut{"ShapesHome", "Match", "click HomePanelOpen\nhold GoHome 1", "Shapes", "home",
               "ShapesNotFinished", "ShapesTime", "", "Entry 1"},
        WayOut{"ShapesQuit", "Match", "quit", "Shapes", "quit", "ShapesNotFinished", "ShapesTime", "",
               "Match"},
        WayOut{"ThrowingRouter", "360", "hold Router360Button 1", "Throwing", "router", "360NotFinished",
               "360Time", "TouchNumber360", "Router360"},
        WayOut{"ThrowingPractice", "360",
               "click HomePanelOpen\nhold OpenPractice 1\nuntil-scene 2 180\nclick ButtonOnClick\nwait 3\n"
               "click LeavePractice\nuntil-scene 2 Router360",
               "Throwing", "practice", "360NotFinished", "360Time", "TouchNumber360", "Router360"},
        WayOut{"ThrowingQuit", "360", "quit", "Throwing", "quit", "360NotFinished", "360Time",
               "TouchNumber360", "360"},
        WayOut{"EmotionsRouter", "Emotions", "hold RouterEmotionsButton 1", "Emotions", "router",
               "EmotionsNotFinished", "EmotionsTime", "EmotionsTouchNumber", "RouterEmotions"},
        WayOut{"EmotionsQuit", "Emotions", "quit", "Emotions", "quit", "EmotionsNotFinished", "EmotionsTime",
               "EmotionsTouchNumber", "Emotions"}),
    [](const auto& info) { return std::string(info.param.name); });

/// Runs the executable, sends SIGTERM once it printed `marker` (its own progress, not a
/// time), and returns its exit status (-1: it did not exit normally, or never printed it).
int terminate_after(const std::vector<std::string>& arguments, const std::string& marker) {
    testing_support::LiveProcess game(arguments);
    if (!game.wait_for_line(marker)) return -1;
    game.send(SIGTERM);
    return game.wait();
}

// Exit code 0 shows that the game handled the signal and shut down itself, since a process killed
// by SIGTERM would not exit normally.
TEST(QuitSignal, SigtermDuringAPlayClosesItAsAQuitWithItsSeconds) {
    engine::TempDir dir{"oyunlab-sigterm"};
    const std::string data = (dir.path() / "data").string();
    const auto child = dir.file("child.json");
    std::ofstream(child, std::ios::binary) << R"({"Session": 3, "Guide": 1, "Policy": 1, "FirstScene": 1})";
    ASSERT_EQ(run_oyunlab({"prefs", "import", child.string(), "--data-dir", data}).exit_code, 0);
    const auto script = dir.file("long.txt");
    // The marker waited for below names the second step, so the 3 s wait is already over when the
    // signal is sent; that is why at least 3 seconds must be recorded.
    std::ofstream(script) << "wait 3\nwait 3600\n";  // the signal comes during the long wait
    EXPECT_EQ(
        terminate_after({"--headless", "--scene", "Cards 1", "--script", script.string(), "--data-dir", data},
                        "script 2: wait 3600"),
        0);
    const std::string dump = run_oyunlab({"prefs", "dump", "--data-dir", data}).output;
    EXPECT_EQ(dumped(dump, "CardsNotFinished3"), "\"TerkEtti\"") << dump;
    const std::string seconds = dumped(dump, "Time3");
    ASSERT_FALSE(seconds.empty()) << dump;
    EXPECT_GE(std::stoi(seconds), 3);
    int quits = 0;
    // Counts over all plays in the log, so a second quit recorded under another play would fail
    // too.
    for (const auto& e : exported_events(data)) quits += e.kind == "left" && e.item == "quit";
    EXPECT_EQ(quits, 1);
}

}  // namespace
