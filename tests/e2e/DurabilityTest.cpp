// Durability: the real executable plays a visit and is killed with SIGKILL right after its
// Nth "trace-write: KEY" line (printed after the commit), several times, N drawn from a fixed
// seed over the writes a whole visit makes. Counting the run's own progress puts every kill
// mid-run on a fast or a slow machine. Every reopened store must open cleanly and hold every
// key whose line reached us before the kill.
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
    int traces = 0;                   ///< "trace-write:" lines among them
    bool exited_before_kill = false;  ///< its output ended before the chosen trace
};

bool is_trace(std::string_view line) {
    return line.find(kTrace) != std::string_view::npos;
}

/// Runs the executable and kills it with SIGKILL as soon as its `kill_after_trace`th trace
/// line has been read (0: never; the run ends by itself). Reads the output as it comes, so no
/// acknowledged line is lost; the safety limit only stops a run that hangs.
KilledRun run_and_kill(const std::vector<std::string>& arguments, int kill_after_trace) {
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
    const auto safety_limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    bool open = true, reached = false;
    while (open && !reached && std::chrono::steady_clock::now() < safety_limit) {
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, 1000) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (auto end = pending.find('\n'); end != std::string::npos && !reached; end = pending.find('\n')) {
            run.lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            if (is_trace(run.lines.back()) && ++run.traces == kill_after_trace) reached = true;
        }
    }
    // Only whole lines up to the chosen one count: later output may not have been committed
    // in the order we would read it, and a line cut by the kill was never acknowledged.
    run.exited_before_kill = !reached;
    kill(child, SIGKILL);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return run;
}

std::vector<std::string> visit_arguments(const engine::TempDir& dir) {
    return {"--headless", "--autoplay", "--trace-writes", "--size", "320x200", "--data-dir", dir.path().string()};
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

TEST(Durability, EveryAcknowledgedWriteSurvivesAKillMidVisit) {
    // How many writes a whole visit makes, so the kills can be spread over all of it.
    int writes_in_a_visit = 0;
    {
        engine::TempDir dir("oyunlab-durability");
        const KilledRun whole = run_and_kill(visit_arguments(dir), 0);
        writes_in_a_visit = whole.traces;
    }
    ASSERT_GE(writes_in_a_visit, 20) << "a whole visit should write its records";

    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> kill_after(1, writes_in_a_visit - 1);
    std::size_t keys_checked = 0;
    for (int run_number = 1; run_number <= 5; ++run_number) {
        engine::TempDir dir("oyunlab-durability");
        const int trace = kill_after(random);
        SCOPED_TRACE("run " + std::to_string(run_number) + ", killed after write " + std::to_string(trace) +
                     " of " + std::to_string(writes_in_a_visit));
        const KilledRun run = run_and_kill(visit_arguments(dir), trace);
        ASSERT_FALSE(run.exited_before_kill) << "the run ended after " << run.traces << " writes";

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
    EXPECT_GE(keys_checked, 10u) << "too few acknowledged writes were seen before the kills";
}
