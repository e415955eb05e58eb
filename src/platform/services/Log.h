#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/services/UniqueFd.h"

namespace engine {

/// The platform log: plain lines, no levels. Each line goes to standard output (unless
/// echo is off), to the log file when one is set, and to an in-memory tail that tests read.
/// Both are bounded: the tail keeps the newest lines, and a file that reaches its size is
/// renamed to "<name>.1" (replacing the one before) and started again.
/// line(), console_line() and set_file() may be called from several threads (the store
/// opens on a worker while the window opens; a supervisor's job cleans the log on a
/// worker); everything else belongs to one thread.
class Log {
public:
    struct Limits {
        std::size_t memory_lines = 20000;             ///< lines kept in memory (about 2 MB)
        std::uintmax_t file_bytes = 4 * 1024 * 1024;  ///< size at which the file is rotated
    };

    /// Writes one line; a trailing line feed is added here.
    void line(std::string_view text);
    /// A line that carries what a child typed (a name): echoed and kept in memory, never
    /// written to the log file, which outlives a withdrawal.
    void console_line(std::string_view text);

    /// Also append every line to this file (created when missing). Failure to open it is
    /// reported once (a line of this log, on the echo) and the log goes on without the file.
    /// The file is never reached through a symbolic link: a link there, or at the rotated
    /// name, is left alone and said so.
    void set_file(const std::filesystem::path& file);
    /// True once a file was set and a line could not go to it (it could not be opened or
    /// rotated, a link stands there): the log is part of what a run writes.
    bool file_failed() const { return file_failed_; }
    /// The file lines go to; empty when none was set.
    const std::filesystem::path& file_path() const { return file_path_; }
    void set_limits(Limits limits) { limits_ = limits; }

    /// Where lines are echoed: standard output (the default), standard error (commands
    /// whose standard output is data), or nowhere (tests keep their output short).
    enum class Echo { StandardOutput, StandardError, Off };
    void set_echo(Echo echo) { echo_ = echo; }

    /// The newest lines written since creation or the last clear() (at most
    /// Limits::memory_lines), oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    int count(std::string_view exact_line) const;
    void clear() { lines_.clear(); }

private:
    void rotate_file();
    void write_to_file(std::string_view text);
    /// Says why the file is not written, where the log's lines are seen.
    void report_file_problem(const std::string& text);

    // One line at a time, whole, from any thread. A moved log gets a mutex of its own.
    struct LineMutex {
        std::mutex mutex;
        LineMutex() = default;
        LineMutex(LineMutex&&) noexcept {}
        LineMutex& operator=(LineMutex&&) noexcept { return *this; }
    };
    LineMutex writing_;
    std::deque<std::string> lines_;
    UniqueFd file_;
    std::filesystem::path file_path_;
    std::uintmax_t file_size_ = 0;
    Limits limits_;
    Echo echo_ = Echo::StandardOutput;
    bool file_failed_ = false;
};

}  // namespace engine
