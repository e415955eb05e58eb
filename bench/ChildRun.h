#pragma once

// A child process under a memory cap, timed and weighed: bench_scale runs every cost in one,
// so that a cost that outgrows the cap is a figure (how it ended, after how long) and not a
// crash of the benchmark or of the machine.
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct ChildOutcome {
    bool ok = false;
    std::string ending;  // "exit 0", "exit 1", "SIGABRT", "SIGKILL"…
    double wall_ms = 0;
    double peak_rss_mb = 0;
    std::map<std::string, double> figures;  // "name value" lines the child wrote on its pipe
};

inline std::string ending_of(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("SIG") + sigabbrev_np(WTERMSIG(status));
    return "?";
}

inline void cap_memory(std::size_t megabytes) {
    const rlimit limit{megabytes << 20, megabytes << 20};
    setrlimit(RLIMIT_AS, &limit);
}

/// Seconds a cost may take before it is stopped (OYUNLAB_BENCH_TIMEOUT_S, 600 unless set).
inline double cost_timeout_seconds() {
    const char* text = std::getenv("OYUNLAB_BENCH_TIMEOUT_S");
    return text ? std::strtod(text, nullptr) : 600;
}

/// Runs `body` in a forked child capped at `cap_mb` of address space, in a process group
/// of its own that is killed when it takes longer than cost_timeout_seconds() (its ending
/// is then "timeout"). The body writes "name value" lines to the descriptor it is given and
/// returns the child's exit code.
inline ChildOutcome run_capped(std::size_t cap_mb, const std::function<int(int figures_fd)>& body) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {.ending = "no pipe", .figures = {}};
    std::fflush(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        close(pipe_fds[0]);
        cap_memory(cap_mb);
        _exit(body(pipe_fds[1]));
    }
    close(pipe_fds[1]);
    std::string text;
    char buffer[4096];
    bool timed_out = false;
    const auto deadline = begin + std::chrono::duration<double>(cost_timeout_seconds());
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{pipe_fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) == 0) {
            timed_out = true;
            kill(-child, SIGKILL);
            break;
        }
        const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, std::size_t(n));
    }
    close(pipe_fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    ChildOutcome outcome;
    outcome.wall_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    outcome.peak_rss_mb = double(usage.ru_maxrss) / 1024;
    outcome.ending = timed_out ? "timeout" : ending_of(status);
    outcome.ok = !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    char name[128];
    double value = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        if (std::sscanf(line.c_str(), "%127s %lf", name, &value) == 2) outcome.figures[name] = value;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return outcome;
}

/// A figure line for run_capped's pipe.
inline void write_figure(int fd, const std::string& name, double value) {
    const std::string line = name + " " + std::to_string(value) + "\n";
    (void)!write(fd, line.data(), line.size());
}

struct ExecRequest {
    std::vector<std::string> arguments;  // after the program's path
    std::string stdout_file = "/dev/null";
    bool window = false;        // keep the display (else SDL's dummy video driver)
    std::string wait_for_line;  // with it: figures["line_ms"], from fork to this output line
};

/// Runs `program` under the cap, with SDL's audio driver left as the machine has it.
inline ChildOutcome exec_capped(std::size_t cap_mb, const std::string& program, const ExecRequest& request) {
    return run_capped(cap_mb, [&](int figures_fd) {
        const auto begin = std::chrono::steady_clock::now();
        int out[2];
        if (pipe(out) != 0) return 125;
        const pid_t game = fork();
        if (game == 0) {
            if (request.window)
                unsetenv("SDL_VIDEODRIVER");
            else
                setenv("SDL_VIDEODRIVER", "dummy", 1);
            if (request.wait_for_line.empty()) {
                std::freopen(request.stdout_file.c_str(), "w", stdout);
            } else {
                dup2(out[1], STDOUT_FILENO);
            }
            close(out[0]), close(out[1]);
            // What the program says on standard error is its own business here; how it ended
            // is the figure.
            if (!std::getenv("OYUNLAB_BENCH_VERBOSE")) std::freopen("/dev/null", "w", stderr);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& a : request.arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string seen;
        bool found = false;
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
            if (found || request.wait_for_line.empty()) continue;
            seen.append(buffer, std::size_t(n));
            if (seen.find(request.wait_for_line) == std::string::npos) continue;
            found = true;
            write_figure(
                figures_fd, "line_ms",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        }
        close(out[0]);
        int status = 0;
        rusage usage{};
        wait4(game, &status, 0, &usage);
        write_figure(figures_fd, "game_peak_rss_mb", double(usage.ru_maxrss) / 1024);
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        // The game's death by a signal, told as the same signal.
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        return 126;
    });
}

}  // namespace bench
