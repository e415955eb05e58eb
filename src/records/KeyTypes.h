#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace records {

/// The value type a key of the store holds (each key holds one type only).
enum class KeyType { integer, text, any };

/// The highest record number a key may name, and so the highest "Session": the data screen
/// pages a list of this many rows without losing a row to rounding, and the next record
/// number still fits the store's 32-bit integers.
inline constexpr std::int32_t kMaxRecordNumber = 1'000'000;

/// What a key may hold: its type, the range of an integer and the length of a text.
struct KeyRule {
    KeyType type;
    std::int32_t low = 0;  ///< integers (and the integer of an "any" key)
    std::int32_t high = 0;
    std::size_t max_bytes = 0;  ///< texts (and the text of an "any" key), UTF-8 bytes
};

/// The rule of a fixed key, or of a session key (a known prefix followed by a session
/// number from 1, without leading zeros); nothing for a key the game does not know.
std::optional<KeyRule> key_rule(std::string_view key);

/// The prefixes of the session keys, in the order of the key table.
std::vector<std::string_view> session_prefixes();

/// key_rule's type alone.
std::optional<KeyType> key_type(std::string_view key);

/// Why `value` cannot be kept under a known key, in words that name the key and the value
/// ("key \"CardPlay\" holds 1 to 2, but the file gives it 99"); empty when it can, or when
/// the key is not known.
std::string value_problem(std::string_view key, const std::variant<std::int32_t, std::string>& value);

}  // namespace records
