#pragma once

#include <string>
#include <string_view>

namespace research {

/// Appends one CSV field as RFC 4180 wants it: as it is, or in double quotes (with its
/// quotes doubled) when it holds a comma, a quote or a line break.
void append_csv_field(std::string& out, std::string_view field);

}  // namespace research
