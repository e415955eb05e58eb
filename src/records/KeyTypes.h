#pragma once

#include <optional>
#include <string_view>

namespace records {

/// The value type a key of the store holds (each key holds one type only).
enum class KeyType { integer, text, any };

/// The type of a fixed key, or of a session key (a known prefix followed by a session
/// number from 1, without leading zeros); nothing for a key the game does not know.
std::optional<KeyType> key_type(std::string_view key);

}  // namespace records
