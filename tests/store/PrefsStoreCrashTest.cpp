#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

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

TEST_F(PrefsStoreCrashTest, KillDuringWritesLosesNoAcknowledgedWrite) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delay_ms(5, 120);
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

        // Wait for the first acknowledgement so the kill lands in the middle of writing.
        pollfd ready{ends[0], POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 5000), 1) << "the child never acknowledged a write";
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
        const int highest = drain(ends[0], -1);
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
