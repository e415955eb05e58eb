/*
 * Runs a child program with fork and execvp and returns its exit code with what it wrote to
 * standard output and standard error. The three public functions differ only in the program and
 * the input they hand to run(), which does the work. It writes any input in full, then polls both
 * output pipes until they close or the deadline passes, and finally reaps the child.
 */
#include "support/RunProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace testing_support {

namespace {

// One call takes at most 4096 bytes, so longer output arrives over several poll rounds. End of
// file and a read error both clear `open`.
void drain(int fd, std::string& into, bool& open) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        into.append(buffer, static_cast<std::size_t>(n));
    else
        open = false;
}

ProcessResult run(const std::string& program, const std::vector<std::string>& arguments,
                  double timeout_seconds, const std::string* input) {
    int out[2], err[2], in[2] = {-1, -1};
    if (pipe(out) != 0 || pipe(err) != 0 || (input && pipe(in) != 0)) return {};
    const pid_t child = fork();
    if (child == 0) {
        if (input) {
            dup2(in[0], STDIN_FILENO);
            // If the child kept in[1], it would hold the write end of its own input and never see
            // the end of it.
            close(in[0]), close(in[1]);
        }
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]), close(err[0]), close(out[1]), close(err[1]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and buffered output the
        // child copied from the test process.
        _exit(127);
    }
    // While the parent holds a write end, read() cannot report the end of that stream.
    close(out[1]), close(err[1]);
    if (input) {
        // Small enough for the pipe's buffer: written whole before the output is read. A
        // child that left early must not take this process with it (SIGPIPE).
        close(in[0]);
        const auto previous = signal(SIGPIPE, SIG_IGN);
        for (std::size_t done = 0; done < input->size();) {
            const ssize_t n = write(in[1], input->data() + done, input->size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(in[1]);
        signal(SIGPIPE, previous);
    }

    ProcessResult result;
    bool out_open = true, err_open = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    while (out_open || err_open) {
        // poll ignores a negative descriptor, so a finished stream is left out of the wait.
        pollfd fds[2] = {{out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}};
        // Waking every 100 ms lets the deadline be checked even while the child is silent.
        const int ready = poll(fds, 2, 100);
        if (ready > 0) {
            if (fds[0].revents) drain(out[0], result.output, out_open);
            if (fds[1].revents) drain(err[0], result.errors, err_open);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            break;
        }
    }
    close(out[0]), close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace

ProcessResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          double timeout_seconds) {
    return run(program, arguments, timeout_seconds, nullptr);
}

ProcessResult run_oyunlab(const std::vector<std::string>& arguments, double timeout_seconds) {
    return run(OYUNLAB_TEST_EXECUTABLE, arguments, timeout_seconds, nullptr);
}

ProcessResult run_oyunlab_with_input(const std::vector<std::string>& arguments, const std::string& input,
                                     double timeout_seconds) {
    return run(OYUNLAB_TEST_EXECUTABLE, arguments, timeout_seconds, &input);
}

}  // namespace testing_support
