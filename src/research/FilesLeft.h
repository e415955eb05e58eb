#pragma once

#include <string>
#include <vector>

namespace research {

/// The files a withdrawal or an erasure could not clean, named in one line: "a, b, c".
std::string files_left_text(const std::vector<std::string>& names);

}  // namespace research
