// The desktop's sync worker hears the machine's network come back and syncs at once: the
// game runs in a network namespace of the test's own, whose only link (loopback) the test
// takes down and brings up again; the worker's own log line is the verdict.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::LiveProcess;
using testing_support::run_program;

namespace {

constexpr const char* kReturned = "sync: the network returned";

/// Runs `ip link set lo STATE` inside the namespace the game's process is in.
bool set_loopback(int pid, const char* state) {
    return run_program("nsenter", {"-t", std::to_string(pid), "-U", "-n", "--preserve-credentials", "ip",
                                   "link", "set", "lo", state})
               .exit_code == 0;
}

TEST(NetworkReturn, TheSyncWorkerSyncsAtOnceEachTimeTheLinkComesBackUp) {
    if (run_program("unshare", {"-rn", "true"}).exit_code != 0)
        GTEST_SKIP() << "no user and network namespaces here (unshare -rn failed)";
    engine::TempDir folder("oyunlab-network");
    LiveProcess::Options options;
    // Its own namespace with loopback up, then the game itself (exec: the same process).
    options.wrapper = {"unshare", "-rn", "sh", "-c", "ip link set lo up && exec \"$0\" \"$@\""};
    LiveProcess game({"--headless", "--data-dir", folder.path().string()}, options);
    ASSERT_TRUE(game.wait_for_line("sync: watching for the network's return")) << game.output();
    ASSERT_TRUE(game.wait_for_line("data folder")) << game.output();
    EXPECT_FALSE(game.has_line(kReturned)) << "nothing came back yet";

    for (int round = 1; round <= 2; ++round) {
        const int before = game.lines_with(kReturned);
        ASSERT_TRUE(set_loopback(game.pid(), "down"));
        ASSERT_TRUE(set_loopback(game.pid(), "up"));
        ASSERT_TRUE(game.wait_for_lines(kReturned, before + 1)) << "round " << round << ":\n"
                                                                << game.output();
    }

    game.send(SIGTERM);
    EXPECT_EQ(game.wait(), 0) << game.output();
}

}  // namespace
