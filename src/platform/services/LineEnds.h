#pragma once

#include <string>
#include <string_view>

namespace engine {

/// `text` with every line feed that has no carriage return before it written as CRLF, the
/// line end mail (SMTP bodies, mailto links) requires; CRLF already there stays as it is.
std::string with_crlf_line_ends(std::string_view text);

}  // namespace engine
