#include "platform/services/Log.h"

#include <algorithm>
#include <iostream>

namespace engine {

void Log::line(std::string_view text) {
    lines_.emplace_back(text);
    if (echo_ == Echo::StandardOutput) std::cout << text << '\n' << std::flush;
    if (echo_ == Echo::StandardError) std::cerr << text << '\n' << std::flush;
    if (file_.is_open()) file_ << text << '\n' << std::flush;
}

void Log::console_line(std::string_view text) {
    lines_.emplace_back(text);
    if (echo_ == Echo::StandardOutput) std::cout << text << '\n' << std::flush;
    if (echo_ == Echo::StandardError) std::cerr << text << '\n' << std::flush;
}

void Log::set_file(const std::filesystem::path& file) {
    file_.close();
    file_.open(file, std::ios::app | std::ios::binary);
    if (!file_.is_open())
        std::cerr << "log: cannot open " << file.string() << "; logging to standard output only\n";
}

bool Log::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

int Log::count(std::string_view exact_line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), exact_line));
}

}  // namespace engine
