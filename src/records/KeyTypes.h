#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/KeyRule.h"

namespace records {

/// The rule of a fixed key, or of a session key (a known prefix followed by a session
/// number from 1, without leading zeros); nothing for a key the game does not know.
std::optional<KeyRule> key_rule(std::string_view key);

/// The prefixes of the session keys, in the order of the record schema.
std::vector<std::string_view> session_prefixes();

/// The device's fixed keys ("Session", "Guide", …), in the order of their table.
std::vector<std::string_view> fixed_keys();

/// key_rule's type alone.
std::optional<KeyType> key_type(std::string_view key);

/// Why `value` cannot be kept under a known key, in words that name the key and the value
/// ("key \"CardPlay\" holds 1 to 2, but the file gives it 99"); empty when it can, or when
/// the key is not known.
std::string value_problem(std::string_view key, const std::variant<std::int32_t, std::string>& value);

}  // namespace records
