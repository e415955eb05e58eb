#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// The real oyunlab executable running beside the test, with SDL's dummy drivers. Its
/// standard output and error are read as one stream while it runs, so that a test can
/// wait on the program's own lines before it acts (a signal, a second instance).
class LiveProcess {
public:
    struct Options {
        bool as_nobody = false;            ///< drop to the user "nobody" before exec
        std::vector<std::string> wrapper;  ///< a program that runs oyunlab ("faketime", "-f", …)
        std::vector<std::string> env;      ///< extra "NAME=value" entries
        std::string standard_output;       ///< a file for standard output instead ("/dev/full")
        bool input_pipe = false;           ///< standard input is a pipe fed by send_line
        std::string program;               ///< another executable instead of oyunlab (a server)
    };

    explicit LiveProcess(const std::vector<std::string>& arguments) : LiveProcess(arguments, Options{}) {}
    LiveProcess(const std::vector<std::string>& arguments, const Options& options);
    /// Kills the process when it is still running.
    ~LiveProcess();
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;

    /// Reads until a line holding `fragment` has come, the process closed its output, or
    /// the safety limit passed (which only keeps a broken run from hanging the suite).
    bool wait_for_line(std::string_view fragment, double limit_seconds = 120);
    /// As wait_for_line, until `count` lines hold it (a thing the program does again).
    bool wait_for_lines(std::string_view fragment, int count, double limit_seconds = 120);
    /// How many lines so far hold `fragment`.
    int lines_with(std::string_view fragment) const;
    void send(int signal) const;
    /// Writes one line to standard input (Options::input_pipe).
    void send_line(std::string_view line) const;
    /// Reads the rest of the output and waits for the exit; -1 when it did not exit by
    /// itself (killed by a signal, or still running at the limit and then killed).
    int wait(double limit_seconds = 120);

    const std::string& output() const { return output_; }
    bool has_line(std::string_view fragment) const { return output_.find(fragment) != std::string::npos; }
    int pid() const { return pid_; }

private:
    bool read_some(int timeout_ms);

    int pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    bool finished_ = false;
    int exit_code_ = -1;
    std::string output_;
};

}  // namespace testing_support
