#pragma once

#include <string_view>

namespace entry {

/// The supervisor's scenes open once per accepted code: an accepted code grants one
/// opening, and the scene's builder takes it. A scene reached any other way (a start
/// scene, a script, a route added later) finds no pass, says so in the log and goes to the
/// start scene, where "Gözetmen" asks for the code.

/// Called when a supervisor code is accepted.
void grant_supervisor_pass();

/// For developers (the command line's --skip-supervisor-code): every opening passes.
void open_supervisor_scenes_without_code(bool open);

/// For the builder of a supervisor scene: true when it may be built (the pass is used up),
/// else the scene `start` is loaded instead and the builder builds nothing.
bool enter_supervisor_scene(std::string_view scene, std::string_view start);

}  // namespace entry
