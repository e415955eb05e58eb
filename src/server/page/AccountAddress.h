#pragma once

#include <optional>
#include <string>

namespace server::page {

/// An account's e-mail address as it is stored and looked up: without the spaces around it
/// and in lower case, so that the address typed at sign-in finds the account whatever its
/// case or a stray space.
std::string normalised_address(const std::string& typed);

/// The normalised address when it is one (one "@" with text on both sides, no space or
/// control character inside); nullopt otherwise.
std::optional<std::string> account_address(const std::string& typed);

}  // namespace server::page
