#pragma once

#include <string_view>

/// How a play was left, in the `item` column of its `left` event.
namespace records::way_out {

inline constexpr std::string_view Router = "router";       // the game's router button
inline constexpr std::string_view Home = "home";           // the home panel's entry-screen button
inline constexpr std::string_view Restart = "restart";     // start over (a new play follows)
inline constexpr std::string_view CardShow = "card_show";  // the Cards home panel's other screens
inline constexpr std::string_view FactCards = "fact_cards";
inline constexpr std::string_view StarBoard = "star_board";
inline constexpr std::string_view Practice = "practice";  // the Throwing help panel's practice link
inline constexpr std::string_view Exit = "exit";          // an in-game quit button
inline constexpr std::string_view Quit = "quit";          // the application ended (window closed, signal)
inline constexpr std::string_view Closed = "closed";      // the browser's page went (tab closed, reloaded)
/// The run ended without closing the play (a crash, SIGKILL, a page gone before its save):
/// the next start closes it.
inline constexpr std::string_view Interrupted = "interrupted";

/// The way a quit leaves an open play: Quit, or Closed once the browser's page is going.
inline std::string_view& quit_way_in_force() {
    static std::string_view way = Quit;
    return way;
}
inline std::string_view quit_way() {
    return quit_way_in_force();
}
inline void set_quit_way(std::string_view way) {
    quit_way_in_force() = way;
}

}  // namespace records::way_out
