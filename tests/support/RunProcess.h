#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// What a finished child process left behind.
struct ProcessResult {
    int exit_code = -1;  ///< -1 when it did not exit normally
    std::string output;  ///< standard output
    std::string errors;  ///< standard error
};

/// Runs the real oyunlab executable with these arguments (no shell involved), with SDL's
/// dummy drivers, and waits for it. Kills it after `timeout_seconds`.
ProcessResult run_oyunlab(const std::vector<std::string>& arguments, double timeout_seconds = 60);
/// The same, with `input` on the executable's standard input (then its end).
ProcessResult run_oyunlab_with_input(const std::vector<std::string>& arguments, const std::string& input,
                                     double timeout_seconds = 60);

/// Runs another program the same way (found on PATH when it names no folder).
ProcessResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          double timeout_seconds = 60);

}  // namespace testing_support
