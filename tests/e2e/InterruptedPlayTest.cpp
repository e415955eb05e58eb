// A play cut off by SIGKILL: the real executable is killed mid-play in each game, on its own
// progress lines (never on the clock), then started again, as the game or as an export. The
// play must come out closed once, as "interrupted" at its last event, with the record's marks
// a quit leaves, however many starts follow.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/ChildDataFolder.h"
#include "support/LiveProcess.h"
#include "support/RunProcess.h"

using nlohmann::json;
using testing_support::ChildDataFolder;
using testing_support::run_oyunlab;

namespace {

enum class NextStart { game, export_plays, withdraw_other };

struct Interrupted {
    const char* name;
    const char* scene;
    const char* steps;  // the play before the kill; the kill comes on the step after these
    const char* game;
    const char* seconds;
    const char* touches;  // empty: the game counts none
    const char* left;
    NextStart next;
};

json exported(const std::string& data, const char* table) {
    const auto out = run_oyunlab({"export", table, "--format", "json", "--data-dir", data});
    EXPECT_EQ(out.exit_code, 0) << out.errors;
    return json::parse(out.output)["rows"];
}

void start_again(const ChildDataFolder& child, NextStart next) {
    if (next == NextStart::game) {
        const auto script = child.file("again.txt");
        std::ofstream(script) << "wait 1\nquit\n";
        const auto run = run_oyunlab({"--headless", "--script", script.string(), "--data-dir", child.data()});
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    } else if (next == NextStart::export_plays) {
        exported(child.data(), "--plays");
    } else {
        // A writing command holds the lock as well: a withdrawal of another child closes it.
        const auto run = run_oyunlab({"withdraw", "0000000000000000", "--data-dir", child.data()});
        ASSERT_NE(run.exit_code, -1) << run.errors;
    }
}

constexpr const char* kTaps = "wait 1\nrandom-taps 40 7 2027";

class InterruptedPlays : public ::testing::TestWithParam<Interrupted> {};

TEST_P(InterruptedPlays, AreClosedOnceAtTheNextStartWithTheMarksOfAQuit) {
    const Interrupted& c = GetParam();
    ChildDataFolder child("oyunlab-interrupted", testing_support::registered_child(3));
    const auto script = child.file("play.txt");
    // The waits outlast any test run: the play is open when the kill comes.
    std::ofstream out(script);
    out << c.steps << "\n";
    for (int hour = 0; hour < 1000; ++hour) out << "wait 3600\n";
    out.close();
    {
        testing_support::LiveProcess game({"--headless", "--scene", c.scene, "--script", script.string(),
                                           "--trace-writes", "--data-dir", child.data()});
        ASSERT_TRUE(game.wait_for_line("wait 3600")) << game.output();
        game.send(SIGKILL);
        game.wait();
        ASSERT_TRUE(game.has_line("trace-events: ")) << "nothing of the play was committed\n" << game.output();
    }

    start_again(child, c.next);
    // The export right after the first start already shows the play closed; later starts of
    // either kind close nothing more.
    const json plays = exported(child.data(), "--plays");
    start_again(child, NextStart::game);
    start_again(child, NextStart::export_plays);

    const json events = exported(child.data(), "--events");
    long long play = 0, last_ms = -1, touches = 0, lefts = 0;
    std::string last_wall;
    for (const auto& e : events) {
        if (e["kind"] == "play_started" && e["game"] == c.game) play = e["play"].get<long long>();
        if (e["play"] != play || play == 0) continue;
        if (e["kind"] == "left") {
            ++lefts;
            EXPECT_EQ(e["item"], "interrupted");
            EXPECT_EQ(e["time_ms"].get<long long>(), last_ms) << "the closing event takes the last event's time";
            EXPECT_EQ(e["wall_time"].get<std::string>(), last_wall);
            EXPECT_EQ(e["session"], 3);
            continue;
        }
        EXPECT_EQ(lefts, 0) << "an event after the closing one: " << e.dump();
        last_ms = e["time_ms"].get<long long>();
        last_wall = e["wall_time"].get<std::string>();
        touches += e["kind"] == "touch";
    }
    ASSERT_NE(play, 0) << events.dump(1);
    EXPECT_EQ(lefts, 1) << events.dump(1);
    if (*c.touches && std::string(c.steps) == kTaps) {
        EXPECT_GT(touches, 0) << "the taps were not logged";
    }

    json row;
    for (const auto& p : plays)
        if (p["play"] == play) row = p;
    ASSERT_FALSE(row.is_null()) << plays.dump(1);
    EXPECT_EQ(row["outcome"], "left");
    EXPECT_EQ(row["way"], "interrupted");
    EXPECT_EQ(row["ended_at"].get<std::string>(), last_wall);
    EXPECT_DOUBLE_EQ(row["seconds"].get<double>(), static_cast<double>(last_ms) / 1000.0);

    const json store = child.store();
    EXPECT_EQ(store.value(std::string(c.left) + "3", json()), "TerkEtti") << store.dump(1);
    EXPECT_EQ(store.value(std::string(c.seconds) + "3", json()), last_ms / 1000) << store.dump(1);
    if (*c.touches) {
        EXPECT_EQ(store.value(std::string(c.touches) + "3", json()), touches) << store.dump(1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, InterruptedPlays,
    ::testing::Values(
        Interrupted{"CardsThenExport", "Cards 1", kTaps, "Cards", "Time", "TouchNumber", "CardsNotFinished",
                    NextStart::export_plays},
        Interrupted{"ShapesThenGame", "Match", "wait 2", "Shapes", "ShapesTime", "", "ShapesNotFinished",
                    NextStart::game},
        Interrupted{"ThrowingThenWithdraw", "360", kTaps, "Throwing", "360Time", "TouchNumber360",
                    "360NotFinished", NextStart::withdraw_other},
        Interrupted{"EmotionsThenExport", "Emotions", kTaps, "Emotions", "EmotionsTime", "EmotionsTouchNumber",
                    "EmotionsNotFinished", NextStart::export_plays},
        Interrupted{"CardsThenGame", "Cards 1", "wait 2", "Cards", "Time", "TouchNumber", "CardsNotFinished",
                    NextStart::game}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
