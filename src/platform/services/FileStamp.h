#pragma once

#include <chrono>
#include <string>

namespace engine {

/// "20261224-083512": the local date and time a file name carries (exports, a damaged
/// store moved aside), so names sort by time and two a second apart differ.
std::string local_file_stamp(std::chrono::system_clock::time_point when);

}  // namespace engine
