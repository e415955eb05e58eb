// A run without a window ends on SIGINT and SIGTERM as a quit button ends it: the quit
// hooks run (the newest record gets its quit stamp), the event log is committed, exit 0.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ChildDataFolder.h"
#include "support/LiveProcess.h"
#include "support/RunProcess.h"

using testing_support::LiveProcess;
using testing_support::run_oyunlab;

namespace {

enum class Run { idle, scripted, autoplay };

struct Stop {
    const char* name;
    Run run;
    int signal;
    const char* ready = nullptr;  ///< the line after which the signal comes (else the run's own)
};

class StopSignal : public ::testing::TestWithParam<Stop> {};

TEST_P(StopSignal, EndsTheRunThroughItsQuitHooksWithExitZero) {
    const Stop& stop = GetParam();
    testing_support::ChildDataFolder child("oyunlab-stop", testing_support::registered_child());
    std::ofstream(child.file("hold.txt"))
        << "until-scene 5 Entry 1\nwait 0.5\nclick MatchClick\nuntil-scene 5 Match\nwait 3600\n";
    std::vector<std::string> arguments{"--headless", "--trace-writes", "--data-dir", child.data()};
    if (stop.run == Run::scripted)
        arguments.insert(arguments.end(), {"--script", child.file("hold.txt").string()});
    if (stop.run == Run::autoplay) arguments.push_back("--autoplay");
    LiveProcess game(arguments);
    // Idle, the run stays on "Entry 1"; the others have opened record 2 and are playing.
    const char* ready = stop.ready                  ? stop.ready
                        : stop.run == Run::idle     ? "data folder"
                        : stop.run == Run::scripted ? "script 5: wait 3600"
                                                    : "trace-write: EmotionsTrue2";
    ASSERT_TRUE(game.wait_for_line(ready)) << game.output();

    game.send(stop.signal);

    EXPECT_EQ(game.wait(), 0) << game.output();
    EXPECT_TRUE(game.has_line(std::string("oyunlab: ") + (stop.signal == SIGINT ? "SIGINT" : "SIGTERM") +
                              " received; quitting"))
        << game.output();
    const auto store = child.store();
    if (stop.run == Run::idle) {
        EXPECT_EQ(store.value("Session", 0), 1);
        EXPECT_FALSE(store.contains("ExitTime1")) << "a run that opened no record writes no stamp";
        return;
    }
    EXPECT_EQ(store.value("Session", 0), 2);
    EXPECT_TRUE(store.contains("ExitTime2")) << store.dump();
    EXPECT_TRUE(store.contains("DayTime2")) << store.dump();
    const auto events = run_oyunlab({"export", "--events", "--format", "json", "--data-dir", child.data()});
    ASSERT_EQ(events.exit_code, 0) << events.errors;
    bool started = false;
    const auto events_document = nlohmann::json::parse(events.output);
    for (const auto& event : events_document["rows"])
        started = started || (event["session"] == 2 && event["kind"] == "play_started");
    EXPECT_TRUE(started) << "the play's events were committed: " << events.output;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StopSignal,
    ::testing::Values(Stop{"IdleSigint", Run::idle, SIGINT}, Stop{"IdleSigterm", Run::idle, SIGTERM},
                      Stop{"ScriptedSigint", Run::scripted, SIGINT},
                      Stop{"ScriptedSigterm", Run::scripted, SIGTERM},
                      Stop{"AutoplaySigint", Run::autoplay, SIGINT},
                      Stop{"AutoplaySigterm", Run::autoplay, SIGTERM},
                      // Each game's player waits on its own things; a
                      // stop ends every one of them.
                      Stop{"AutoplayInShapes", Run::autoplay, SIGTERM, "autoplay: playing Match"},
                      Stop{"AutoplayInCards", Run::autoplay, SIGTERM, "autoplay: playing Cards 1"},
                      Stop{"AutoplayInThrowing", Run::autoplay, SIGTERM, "autoplay: playing 360"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
