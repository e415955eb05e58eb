#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The platform log: plain lines, no levels. Each line goes to standard output (unless
/// echo is off), to the log file when one is set, and to an in-memory list that tests read.
class Log {
public:
    /// Writes one line; a trailing line feed is added here.
    void line(std::string_view text);
    /// A line that carries what a child typed (a name): echoed and kept in memory, never
    /// written to the log file, which outlives a withdrawal.
    void console_line(std::string_view text);

    /// Also append every line to this file (created when missing). Failure to open it is
    /// reported on standard error once and the log goes on without the file.
    void set_file(const std::filesystem::path& file);

    /// Where lines are echoed: standard output (the default), standard error (commands
    /// whose standard output is data), or nowhere (tests keep their output short).
    enum class Echo { StandardOutput, StandardError, Off };
    void set_echo(Echo echo) { echo_ = echo; }

    /// Every line written since creation or the last clear(), oldest first.
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    int count(std::string_view exact_line) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    std::ofstream file_;
    Echo echo_ = Echo::StandardOutput;
};

}  // namespace engine
