#pragma once

#include <string>
#include <string_view>

namespace server {

/// A device's token: 256 random bits as 64 lowercase hex digits.
std::string new_token();
/// An enrolment code as typed on a tablet: six letters and digits that cannot be mistaken
/// for one another, in two groups ("K7M-3QX").
std::string new_enrol_code();
/// A code as the server compares it: capitals, no dash or spaces.
std::string normalised_code(std::string_view typed);
/// A new identifier with its prefix ("S-", "T-", "D-"): ten random letters and digits.
std::string new_id(std::string_view prefix);
/// The SHA-256 of a text, as PostgreSQL's bytea input reads it ("\x…").
std::string sha256_bytea(std::string_view text);

}  // namespace server
