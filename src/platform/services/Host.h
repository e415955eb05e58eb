#pragma once

#include <functional>
#include <string>
#include <string_view>

/// What differs between the two hosts the program runs in, a desktop process and a
/// browser page, for the game's start and its frame loop. The desktop's answers are in
/// Host.cpp, the page's in platform/web/Host.cpp; the build picks one.
namespace engine::host {

/// Whether the program may start threads of its own (a page has none).
bool has_threads();

/// Whether a screen is there to draw on: a desktop's display server, or a page's canvas.
bool display_available();

/// Whether the command line comes from the page's address, which anyone can type (so a
/// supervisor's scene must not be reached by naming it there).
bool options_from_page_address();

/// Whether each frame waits for the browser's next turn: a page's autoplay then runs on the
/// fixed frame clock, as fast as that allows.
bool frames_wait_for_browser();

/// After each frame: the page learns which scene it showed and how long the frame's work
/// took, then has its turn (drawn frames wait for its next animation frame). Nothing on
/// the desktop.
void frame_done(std::string_view scene, double work_milliseconds, bool drawn);

/// Lets the page ask the running game where things are (window.oyunlab.where, for the
/// page's tests); null: no one answers. Nothing on the desktop, which has no page.
void set_page_probe(std::function<std::string(std::string_view query)> answer);

/// Lets the page say it is going (pagehide: the tab closed, reloaded or navigated away):
/// `going` then runs between two frames, once per call of the page's handler. Nothing on
/// the desktop, which has no page.
void set_page_going(std::function<void()> going);

/// The end of main(): returns `code` for main to return. A page learns the code only from
/// an explicit exit once a frame has yielded to the browser, so there the process exits.
int finish_main(int code);

}  // namespace engine::host
