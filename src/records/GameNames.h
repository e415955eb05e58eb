#pragma once

#include <string_view>

/// The names of the games in the event log's `game` column.
namespace records::game_name {

inline constexpr std::string_view Cards = "Cards";
inline constexpr std::string_view Shapes = "Shapes";
inline constexpr std::string_view Throwing = "Throwing";
inline constexpr std::string_view Emotions = "Emotions";

}  // namespace records::game_name
