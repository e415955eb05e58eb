#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>

#include "store/StoreTestSupport.h"

namespace engine {
namespace {

constexpr int kMaxKeys = 1'000'000;

std::string key_for(int index) {
    return "k" + std::to_string(index);
}
std::string text_for(int index) {
    return "değer " + std::to_string(index);
}

// Runs in the forked child: writes until killed and acknowledges each finished set.
[[noreturn]] void write_until_killed(const std::filesystem::path& file, int acknowledgements) {
    Log log;
    log.set_echo(Log::Echo::Off);
    auto store = PrefsStore::open(file, log);
    for (int i = 0; i < kMaxKeys; ++i) {
        if (i % 2 == 0) {
            store->set_int(key_for(i), i);
        } else {
            store->set_string(key_for(i), text_for(i));
        }
        if (write(acknowledgements, &i, sizeof i) != sizeof i) _exit(2);
    }
    _exit(0);
}

// Reads acknowledgements until the pipe closes; returns the highest index seen, -1 if none.
int drain(int pipe_end, int highest) {
    int index = 0;
    while (read(pipe_end, &index, sizeof index) == sizeof index) highest = index;
    return highest;
}

class PrefsStoreCrashTest : public StoreFixture, public ::testing::Test {};

// Reads acknowledgements until the one for `index`; returns the last seen, -1 if the pipe
// closed first.
int wait_for_acknowledgement(int pipe_end, int index) {
    int seen = -1;
    while (seen < index)
        if (read(pipe_end, &seen, sizeof seen) != sizeof seen) return -1;
    return seen;
}

TEST_F(PrefsStoreCrashTest, KillDuringWritesLosesNoAcknowledgedWrite) {
    // The kill follows a chosen acknowledgement, not a delay, so it lands mid-writing on any
    // machine; the seed is fixed so every run kills at the same points.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> kill_after(0, 400);
    for (int round = 0; round < 5; ++round) {
        std::filesystem::remove(file());
        std::filesystem::remove(file().string() + "-wal");
        std::filesystem::remove(file().string() + "-shm");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ends[0]);
            write_until_killed(file(), ends[1]);
        }
        close(ends[1]);

        const int target = kill_after(random);
        const int seen = wait_for_acknowledgement(ends[0], target);
        ASSERT_GE(seen, target) << "the child stopped before write " << target;
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
        const int highest = drain(ends[0], seen);
        close(ends[0]);
        ASSERT_GE(highest, 0);

        log.clear();
        auto store = open_store();
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
        for (int i = 0; i <= highest; ++i) {
            if (i % 2 == 0) {
                ASSERT_EQ(store->get_int(key_for(i)), i) << "round " << round << ", key " << i;
            } else {
                ASSERT_EQ(store->get_string(key_for(i)), text_for(i)) << "round " << round << ", key " << i;
            }
        }
        // At most the one write in flight at the kill may have landed beyond the last acknowledgement.
        EXPECT_LE(store->snapshot().size(), static_cast<std::size_t>(highest) + 2);
    }
}

}  // namespace
}  // namespace engine
