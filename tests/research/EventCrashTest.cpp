// A SIGKILL while events are being written loses no acknowledged event: a forked child
// logs frames of events and reports each acknowledged count through a pipe until killed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "research/EventLog.h"
#include "research/PlayClock.h"
#include "research/ResearchTestSupport.h"
#include "support/TempDir.h"

namespace {

constexpr int kMostPerFrame = 5;

[[noreturn]] void log_until_killed(const std::filesystem::path& file, int acknowledgements) {
    engine::Log log;
    log.set_echo(engine::Log::Echo::Off);
    auto store = engine::PrefsStore::open(file, log);
    research::SteadyPlayClock clock;
    research::EventLog events([&] { return store->research_tables(); }, [] { return 1; }, clock, log);
    events.play_started("Cards");
    int next = 0;
    for (int frame = 0; frame < 1'000'000; ++frame) {
        for (int i = 0; i <= frame % kMostPerFrame; ++i) events.shown(std::to_string(next++));
        if (!events.commit()) _exit(3);
        const std::int64_t acknowledged = events.acknowledged();
        if (write(acknowledgements, &acknowledged, sizeof acknowledged) != sizeof acknowledged) _exit(2);
    }
    _exit(0);
}

std::int64_t drain(int pipe_end) {
    std::int64_t highest = 0, value = 0;
    while (read(pipe_end, &value, sizeof value) == sizeof value) highest = value;
    return highest;
}

// Reads acknowledged counts until one reaches `count`; returns it, or -1 if the pipe closed first.
std::int64_t wait_for_acknowledged(int pipe_end, std::int64_t count) {
    std::int64_t seen = 0;
    while (seen < count)
        if (read(pipe_end, &seen, sizeof seen) != sizeof seen) return -1;
    return seen;
}

TEST(EventCrash, AKillDuringWritingLosesNoAcknowledgedEvent) {
    // The kill follows a chosen acknowledged count, not a delay, so it lands mid-writing on
    // any machine; the seed is fixed so every run kills at the same points.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<std::int64_t> kill_after(2, 600);
    for (int round = 0; round < 5; ++round) {
        engine::TempDir dir("oyunlab-events-crash");
        const auto file = dir.file("prefs.sqlite3");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ends[0]);
            log_until_killed(file, ends[1]);
        }
        close(ends[1]);
        const std::int64_t target = kill_after(random);
        const std::int64_t seen = wait_for_acknowledged(ends[0], target);
        ASSERT_GE(seen, target) << "the child stopped before " << target << " events";
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
        // The play_started event is the first acknowledged one; the shown events follow.
        const std::int64_t acknowledged = std::max(seen, drain(ends[0]));
        close(ends[0]);
        ASSERT_GT(acknowledged, 1);

        engine::Log log;
        log.set_echo(engine::Log::Echo::Off);
        auto store = engine::PrefsStore::open(file, log);
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
        const auto rows = research_testing::all_events(*store->research_tables());
        ASSERT_GE(static_cast<std::int64_t>(rows.size()), acknowledged) << "round " << round;
        // Beyond the acknowledged ones, at most the frame whose commit was in flight.
        EXPECT_LE(static_cast<std::int64_t>(rows.size()), acknowledged + kMostPerFrame);
        EXPECT_EQ(rows[0].kind, "play_started");
        for (std::size_t i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].item, std::to_string(i - 1)) << "round " << round << ", event " << i;
            ASSERT_GE(rows[i].time_ms, rows[i - 1].time_ms);
        }
    }
}

}  // namespace
