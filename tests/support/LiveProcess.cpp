/*
 * Starts a program with fork and exec and follows it through a pipe that carries its output.
 * Reading goes through read_some, which waits for a bounded time and appends to output_; the
 * waiting functions loop on it until their text has come, the pipe ends or the limit passes. An
 * out_ of -1 means there is nothing more to read, and finished_ means the child has been reaped,
 * after which its pid is no longer signalled.
 */
#include "support/LiveProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

namespace {

namespace fs = std::filesystem;

/// Links (or, across file systems, copies) a file or folder tree to `to`.
void link_or_copy(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
    if (error) fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
}

/// "nobody" cannot reach a build folder inside a private home (root's, in CI), so it runs
/// the executable and its assets from a folder anyone may read, made once per test process.
class NobodysCopy {
public:
    NobodysCopy() {
        std::string name = (fs::temp_directory_path() / "oyunlab-nobody-XXXXXX").string();
        // mkdtemp fills in the X's in place, so `name` holds the real path afterwards. On failure
        // folder_ stays empty and executable() falls back to the build's own path.
        if (!mkdtemp(name.data())) return;
        folder_ = name;
        std::error_code error;
        // mkdtemp makes a folder only its owner can enter; "nobody" needs read and execute as
        // well.
        fs::permissions(folder_,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        error);
        const fs::path executable = OYUNLAB_TEST_EXECUTABLE;
        link_or_copy(executable, folder_ / "oyunlab");
        // canonical resolves a linked assets folder, so that the files themselves are placed here
        // and not a link back into a folder "nobody" cannot reach.
        link_or_copy(fs::canonical(executable.parent_path() / "assets", error), folder_ / "assets");
    }
    ~NobodysCopy() {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    std::string executable() const {
        return folder_.empty() ? std::string(OYUNLAB_TEST_EXECUTABLE) : (folder_ / "oyunlab").string();
    }

private:
    fs::path folder_;
};

const NobodysCopy& nobodys_copy() {
    // Made on first use, so runs without as_nobody do not pay for it, and removed when the test
    // process exits.
    static const NobodysCopy copy;
    return copy;
}

void become_nobody() {
    const passwd* nobody = getpwnam("nobody");
    // The order matters: once setuid has given up root, the groups can no longer be changed. _exit
    // skips static destructors, which in this forked child would delete the folder the parent
    // still uses.
    if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
        _exit(126);
}

}  // namespace

LiveProcess::LiveProcess(const std::vector<std::string>& arguments, const Options& options) {
    // Made before the fork: the child only execs.
    const std::string executable = !options.program.empty() ? options.program
                                   : options.as_nobody      ? nobodys_copy().executable()
                                                            : OYUNLAB_TEST_EXECUTABLE;
    int pipe_ends[2];
    // Close-on-exec keeps these descriptors out of the started programs. The copies dup2 makes do
    // not inherit the flag, so the standard streams survive the exec.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return;
    int input_ends[2] = {-1, -1};
    if (options.input_pipe && pipe2(input_ends, O_CLOEXEC) != 0) return;
    // A line sent to a program killed meanwhile must not end the test.
    if (options.input_pipe) signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ == 0) {
        if (options.input_pipe) dup2(input_ends[0], STDIN_FILENO);
        dup2(pipe_ends[1], STDOUT_FILENO);
        dup2(pipe_ends[1], STDERR_FILENO);
        // Comes after both streams were put on the pipe, so only standard output moves and errors
        // still reach the test. The file must exist, as open is not asked to create it.
        if (!options.standard_output.empty()) {
            const int file = open(options.standard_output.c_str(), O_WRONLY | O_CLOEXEC);
            if (file < 0 || dup2(file, STDOUT_FILENO) < 0) _exit(125);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // Applied after the defaults above, so an entry can replace one of them. putenv keeps the
        // pointer, which stays valid until the exec.
        for (const auto& entry : options.env) putenv(const_cast<char*>(entry.c_str()));
        if (options.as_nobody) become_nobody();
        std::vector<char*> argv;
        // With a wrapper, argv[0] is the wrapper and the executable becomes one of its arguments.
        // execvp searches PATH, so a bare "faketime" will do.
        for (const auto& part : options.wrapper) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(const_cast<char*>(executable.c_str()));
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when the exec failed. The codes 125, 126 and 127 tell a failed redirect,
        // user change and start apart.
        _exit(127);
    }
    // While the parent held a write end, reading would never see the end of the output.
    close(pipe_ends[1]);
    out_ = pipe_ends[0];
    if (options.input_pipe) {
        close(input_ends[0]);
        // Stays open until the destructor, so wait() does not give the program an end of input.
        in_ = input_ends[1];
    }
}

void LiveProcess::send_line(std::string_view line) const {
    if (in_ < 0) return;
    const std::string text = std::string(line) + "\n";
    [[maybe_unused]] const ssize_t wrote = write(in_, text.data(), text.size());
}

LiveProcess::~LiveProcess() {
    // A reaped pid may already belong to another process, hence the check. The waitpid after the
    // kill leaves no zombie.
    if (pid_ > 0 && !finished_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (in_ >= 0) close(in_);
}

bool LiveProcess::read_some(int timeout_ms) {
    if (out_ < 0) return false;
    pollfd ready{out_, POLLIN, 0};
    // A timeout returns true, as the output may still go on; false is kept for a closed pipe. The
    // callers watch the clock.
    if (poll(&ready, 1, timeout_ms) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(out_, buffer, sizeof buffer);
    if (got <= 0) {
        close(out_);
        out_ = -1;
        return false;
    }
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool LiveProcess::wait_for_line(std::string_view fragment, double limit_seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
    while (!has_line(fragment)) {
        // Slices of 100 ms keep the limit checked while the program is silent. The text is
        // searched once more on giving up.
        if (std::chrono::steady_clock::now() > limit || !read_some(100)) return has_line(fragment);
    }
    return true;
}

bool LiveProcess::wait_for_lines(std::string_view fragment, int count, double limit_seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
    while (lines_with(fragment) < count) {
        if (std::chrono::steady_clock::now() > limit || !read_some(100)) return lines_with(fragment) >= count;
    }
    return true;
}

int LiveProcess::lines_with(std::string_view fragment) const {
    int count = 0;
    for (std::size_t line = 0; line < output_.size();) {
        // An unfinished last line counts too: find then gives npos, which min cuts to the size.
        // For "ab\nab" the lines start at 0 and 3, and "ab" is counted twice.
        const std::size_t end = std::min(output_.find('\n', line), output_.size());
        if (std::string_view(output_).substr(line, end - line).find(fragment) != std::string_view::npos)
            ++count;
        line = end + 1;
    }
    return count;
}

void LiveProcess::send(int signal) const {
    if (pid_ > 0 && !finished_) kill(pid_, signal);
}

int LiveProcess::wait(double limit_seconds) {
    // The child can be reaped only once, so a later call returns the stored code.
    if (finished_) return exit_code_;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_seconds);
    while (out_ >= 0 && std::chrono::steady_clock::now() < limit) read_some(100);
    // The output was drained first, because a program blocked on a full pipe would never exit. The
    // same limit covers both phases.
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            finished_ = true;
            return exit_code_ = -1;
        }
        usleep(10000);
    }
    finished_ = true;
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit_code_;
}

}  // namespace testing_support
