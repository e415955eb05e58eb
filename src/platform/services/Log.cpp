#include "platform/services/Log.h"

#include <algorithm>
#include <iostream>

namespace engine {

void Log::line(std::string_view text) {
    const std::lock_guard<std::mutex> one_at_a_time(writing_.mutex);
    lines_.emplace_back(text);
    while (lines_.size() > limits_.memory_lines) lines_.pop_front();
    if (echo_ == Echo::StandardOutput) std::cout << text << '\n' << std::flush;
    if (echo_ == Echo::StandardError) std::cerr << text << '\n' << std::flush;
    if (!file_.is_open()) return;
    if (file_size_ > 0 && file_size_ + text.size() + 1 > limits_.file_bytes) rotate_file();
    if (!file_.is_open()) return;
    file_ << text << '\n' << std::flush;
    file_size_ += text.size() + 1;
}

void Log::console_line(std::string_view text) {
    const std::lock_guard<std::mutex> one_at_a_time(writing_.mutex);
    lines_.emplace_back(text);
    if (echo_ == Echo::StandardOutput) std::cout << text << '\n' << std::flush;
    if (echo_ == Echo::StandardError) std::cerr << text << '\n' << std::flush;
}

void Log::set_file(const std::filesystem::path& file) {
    file_.close();
    file_path_ = file;
    // A link in the log's place would carry the lines (and the erasing of them) elsewhere.
    std::error_code unseen;
    if (std::filesystem::is_symlink(file, unseen)) {
        std::cerr << "log: " << file.string() << " is a symbolic link; it is left alone and logging goes to "
                  << "the console only\n";
        return;
    }
    file_.open(file, std::ios::app | std::ios::binary);
    if (!file_.is_open()) {
        std::cerr << "log: cannot open " << file.string() << "; logging to standard output only\n";
        return;
    }
    std::error_code unknown;
    file_size_ = std::filesystem::file_size(file, unknown);
    if (unknown) file_size_ = 0;
}

void Log::rotate_file() {
    file_.close();
    std::filesystem::path older = file_path_;
    older += ".1";
    std::error_code failed;
    std::filesystem::rename(file_path_, older, failed);
    if (failed) std::cerr << "log: cannot rotate " << file_path_.string() << ": " << failed.message() << "\n";
    file_.open(file_path_, failed ? std::ios::app | std::ios::binary : std::ios::trunc | std::ios::binary);
    file_size_ = 0;
    if (!file_.is_open())
        std::cerr << "log: cannot open " << file_path_.string() << "; logging to standard output only\n";
}

bool Log::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

int Log::count(std::string_view exact_line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), exact_line));
}

}  // namespace engine
