#pragma once

#include <string_view>

/// The kinds of event in the log, as written in its `kind` column.
namespace research::event_kind {

inline constexpr std::string_view PlayStarted = "play_started";
inline constexpr std::string_view Shown = "shown";  // a question or panel appeared
inline constexpr std::string_view Right = "right";  // a right action
inline constexpr std::string_view Wrong = "wrong";  // a wrong action
inline constexpr std::string_view Touch = "touch";  // a finger landed (x, y)
inline constexpr std::string_view Completed = "completed";
inline constexpr std::string_view Left = "left";        // its item names the way out (records/WayOut.h)
inline constexpr std::string_view Paused = "paused";    // the application went to the background
inline constexpr std::string_view Resumed = "resumed";  // and came back

}  // namespace research::event_kind
