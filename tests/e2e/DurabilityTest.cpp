// Durability: the real executable plays a visit and is killed with SIGKILL at a random
// moment, several times. Every reopened store must open cleanly and hold every key whose
// "trace-write: KEY" line (printed after the commit) reached us before the kill.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "support/TempDir.h"

namespace {

constexpr std::string_view kTrace = "trace-write: ";

/// What the child printed up to the kill, line by line.
struct KilledRun {
    std::vector<std::string> lines;
    bool exited_before_kill = false;
};

/// Runs the executable and kills it with SIGKILL after `kill_after` of real time (unless it
/// ended earlier), reading its output as it runs so no acknowledged line is lost.
KilledRun run_and_kill(const std::vector<std::string>& arguments, std::chrono::milliseconds kill_after) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]), close(out[1]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(OYUNLAB_TEST_EXECUTABLE)};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);

    KilledRun run;
    std::string pending;
    const auto deadline = std::chrono::steady_clock::now() + kill_after;
    bool open = true;
    while (open && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            run.lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    // Only whole lines count: a line cut by the kill was not read as acknowledged.
    run.exited_before_kill = !open;
    kill(child, SIGKILL);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return run;
}

/// Keys the game deletes on purpose: their last trace may be the deletion.
bool deleted_by_the_game(std::string_view key) {
    namespace k = records::key;
    for (std::string_view deleted :
         {k::ShapesBitti, k::CardBitti, k::Bitti360, k::EmotionsBitti, k::Email, k::Password})
        if (key == deleted) return true;
    return false;
}

/// The keys the store must hold: every traced key after the last "delete everything".
std::set<std::string> acknowledged_keys(const std::vector<std::string>& lines) {
    std::set<std::string> keys;
    for (const std::string& line : lines) {
        const auto at = line.find(kTrace);
        if (at == std::string::npos) continue;
        const std::string key = line.substr(at + kTrace.size());
        if (key == "*")
            keys.clear();
        else if (!deleted_by_the_game(key))
            keys.insert(key);
    }
    return keys;
}

bool has_aside_file(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(Durability, EveryAcknowledgedWriteSurvivesAKillAtARandomMoment) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("kill moments drawn with seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> kill_ms(300, 4000);

    std::size_t keys_checked = 0;
    int killed_mid_run = 0;
    for (int run_number = 1; run_number <= 5; ++run_number) {
        engine::TempDir dir("oyunlab-durability");
        const std::chrono::milliseconds after(kill_ms(random));
        SCOPED_TRACE("run " + std::to_string(run_number) + ", killed after " + std::to_string(after.count()) +
                     " ms");
        // A small screen draws fast, so registration and the first game write within the window.
        const KilledRun run = run_and_kill({"--headless", "--autoplay", "--trace-writes", "--size", "320x200",
                                            "--data-dir", dir.path().string()},
                                           after);
        if (!run.exited_before_kill) ++killed_mid_run;

        engine::Log log;
        log.set_echo(engine::Log::Echo::Off);
        const auto store = engine::PrefsStore::open(dir.file("prefs.sqlite3"), log);
        EXPECT_FALSE(log.contains("damaged")) << "the store did not open cleanly";
        EXPECT_FALSE(has_aside_file(dir.path())) << "a store file was moved aside";
        EXPECT_EQ(store->failed_writes(), 0);
        for (const std::string& key : acknowledged_keys(run.lines)) {
            EXPECT_TRUE(store->has_key(key)) << "acknowledged key " << key << " is missing after the kill";
            ++keys_checked;
        }
    }
    // A test that checked nothing would pass whatever the store did.
    EXPECT_GE(killed_mid_run, 4) << "the runs ended before they could be killed";
    EXPECT_GE(keys_checked, 10u) << "too few acknowledged writes were seen before the kills";
}
