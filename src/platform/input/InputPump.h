#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Subsystem.h"

namespace engine {
class Log;
}
namespace render {
class Renderer;
}

namespace input {

/// Whether a key press (an SDL key code with its modifier bits) asks for full screen or
/// back: F11, or Enter with either Alt key.
bool is_full_screen_key(int key, unsigned modifiers);

/// Told when the application goes to the background (true) and when it comes back (false),
/// once per poll, where that poll's events leave it (a hide and show within one poll is
/// no change): the system's background and foreground events, the window
/// minimized or hidden and then restored, maximized or shown, or (in a browser) the page
/// hidden and shown (in a browser only the page's visibility counts). A repeat of the same
/// state is passed on too. One listener for the process.
void set_lifecycle_listener(std::function<void(bool background)> listener);
/// Told when the window loses the keyboard focus: the game goes on (another window came
/// in front), so this is no pause; a good moment to put pending data on disk.
void set_focus_lost_listener(std::function<void()> listener);

/// Reads SDL's events at the start of each frame and feeds the engine: the mouse acts as
/// finger 0 and touch fingers as 1, 2, … (window pixels); typed text and Backspace, Enter
/// and Escape go to the focused input field; a resize updates the screen size; closing
/// the window quits. The accelerometer comes from an SDL sensor, converted to g with the
/// engine's convention (lying flat reads (0, 0, -1)); where there is none, held arrow keys
/// tilt by half a g (Left/Right on x, Up/Down on y), easing in and out. F11 and
/// Alt+Enter switch the window between full screen and its frame. Without a screen
/// (headless) only SDL's queue is read: no sensor and no arrow keys, so that a run
/// depends on its script alone.
class InputPump : public engine::Subsystem {
public:
    /// renderer: told about window resizes (may be null). headless: no screen.
    InputPump(render::Renderer* renderer, engine::Log& log, bool headless);
    ~InputPump() override;

    void poll_input(engine::Engine& engine) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace input
