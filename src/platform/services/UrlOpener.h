#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Opens a link with the device's handler for it (browser, mail application). Only
/// http, https and mailto links are opened; any other, or one holding a control
/// character, is refused and logged. In a headless run (SDL_VIDEODRIVER=dummy, or
/// set_headless_links(true)) the link is appended as one line to "opened-links.txt" in
/// the data folder instead. A link longer than max_link_bytes() is refused too, headless
/// or not. Returns whether the link was handed on.
bool open_url(const std::string& url);

/// The longest link the opener can hand on. The desktop opener passes the link as one
/// program argument, and Linux refuses any single argument of 32 pages or more
/// (MAX_ARG_STRLEN, terminating zero included) without the opener ever saying so.
std::size_t max_link_bytes();

/// Sends links to "opened-links.txt" instead of the desktop (the game loop sets it for
/// --headless; tests set it too).
void set_headless_links(bool headless);
bool headless_links();

/// The name of the file headless runs append their links to.
inline constexpr std::string_view kOpenedLinksFile = "opened-links.txt";

/// UTF-8 percent-encoding as form escaping does it: letters, digits and "-._~" stay, a
/// space becomes "+", every other byte becomes "%XX" with upper-case hex digits (so a
/// "+" of the text itself becomes "%2B").
std::string url_escape(std::string_view text);

}  // namespace engine
