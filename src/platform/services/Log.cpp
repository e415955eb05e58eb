/*
 * Passes lines on to an in-memory tail, an echo stream and an optional file opened for appending.
 * line() serves all three under one mutex, while console_line() leaves out the file. The file's
 * size is counted as lines are written, and when the next line would pass the limit, rotate_file()
 * moves the file aside and opens the name again. A failed open or write sets file_failed_, which
 * stays set for the life of the log.
 */
#include "platform/services/Log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace engine {

namespace {

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC;

bool is_link(const std::filesystem::path& file) {
    struct stat there {};
    return lstat(file.c_str(), &there) == 0 && S_ISLNK(there.st_mode);
}

/// What stands at the rotated name, when it is not a file the log may replace.
bool is_file_or_missing(const std::filesystem::path& file) {
    struct stat there {};
    // Any lstat failure counts as nothing standing there.
    return lstat(file.c_str(), &there) != 0 || S_ISREG(there.st_mode);
}

std::string open_problem(const std::filesystem::path& file) {
    // Saved first, because the lstat in is_link() may overwrite errno before strerror needs it.
    const int error = errno;
    if (is_link(file))
        return "log: " + file.string() +
               " is a symbolic link; it is left alone and nothing is written through it, so this run logs to "
               "its output only";
    return "log: cannot open " + file.string() + " (" + std::strerror(error) +
           "); logging to standard output only";
}

}  // namespace

void Log::line(std::string_view text) {
    const std::lock_guard<std::mutex> one_at_a_time(writing_.mutex);
    lines_.emplace_back(text);
    while (lines_.size() > limits_.memory_lines) lines_.pop_front();
    if (echo_ == Echo::StandardOutput) std::cout << text << '\n' << std::flush;
    if (echo_ == Echo::StandardError) std::cerr << text << '\n' << std::flush;
    if (!file_.valid()) return;
    // The 1 is the line feed. With a limit of 4194304, a file of 4194300 bytes and a text of 10
    // would reach 4194311, so the file is rotated first. An empty file is not rotated, so a line
    // longer than the limit still gets written.
    if (file_size_ > 0 && file_size_ + text.size() + 1 > limits_.file_bytes) rotate_file();
    if (file_.valid()) write_to_file(text);
}

void Log::write_to_file(std::string_view text) {
    // One write per line: a line is whole in the file, or not there.
    std::string whole(text);
    whole += '\n';
    std::string_view rest = whole;
    while (!rest.empty()) {
        const ssize_t wrote = ::write(file_.get(), rest.data(), rest.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // The rest of this line is given up, but the file stays open and the next line is
            // tried again.
            file_failed_ = true;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(wrote));
    }
    file_size_ += whole.size();
}

void Log::console_line(std::string_view text) {
    const std::lock_guard<std::mutex> one_at_a_time(writing_.mutex);
    lines_.emplace_back(text);
    if (echo_ == Echo::StandardOutput) std::cout << text << '\n' << std::flush;
    if (echo_ == Echo::StandardError) std::cerr << text << '\n' << std::flush;
}

// Under the line mutex: a supervisor's job on a worker reopens the log it cleaned while the
// main thread may be writing a line.
void Log::set_file(const std::filesystem::path& file) {
    std::string problem;
    {
        const std::lock_guard<std::mutex> one_at_a_time(writing_.mutex);
        file_.reset();
        file_path_ = file;
        file_.reset(open(file.c_str(), kAppendFlags, 0644));
        if (file_.valid()) {
            struct stat opened {};
            // What an earlier run left in the file counts towards the rotation limit.
            file_size_ = fstat(file_.get(), &opened) == 0 ? static_cast<std::uintmax_t>(opened.st_size) : 0;
            return;
        }
        file_failed_ = true;
        problem = open_problem(file);
    }
    // Called after the block has released the mutex: line() locks it again, and it is not
    // recursive. file_ is not valid here, so the line goes to the tail and the echo.
    line(problem);
}

// Called with the mutex held: the lines go to the tail and the echo directly.
void Log::report_file_problem(const std::string& text) {
    lines_.emplace_back(text);
    std::cerr << text << '\n' << std::flush;
}

void Log::rotate_file() {
    file_.reset();
    std::filesystem::path older = file_path_;
    older += ".1";
    if (!is_file_or_missing(older)) {
        file_failed_ = true;
        report_file_problem(
            "log: " + older.string() + (is_link(older) ? " is a symbolic link" : " is not a file") +
            "; it is left alone, so the log is not rotated and this run logs to its output only");
        return;
    }
    std::error_code failed;
    std::filesystem::rename(file_path_, older, failed);
    if (failed) std::cerr << "log: cannot rotate " << file_path_.string() << ": " << failed.message() << "\n";
    // After a failed rename the old lines are still under this name, so the file is opened without
    // O_TRUNC and goes on growing. The count restarts at 0 either way, which puts off the next
    // attempt until about another file_bytes have been written.
    file_.reset(open(file_path_.c_str(), failed ? kAppendFlags : kAppendFlags | O_TRUNC, 0644));
    file_size_ = 0;
    if (!file_.valid()) {
        file_failed_ = true;
        report_file_problem(open_problem(file_path_));
    }
}

bool Log::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

int Log::count(std::string_view exact_line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), exact_line));
}

}  // namespace engine
