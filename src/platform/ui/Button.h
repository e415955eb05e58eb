#pragma once

#include <functional>
#include <string>

#include "platform/ui/Listeners.h"
#include "platform/ui/Selectable.h"

namespace ui {

/// A button: a click (press and release on it) runs its listeners. While held it looks
/// pressed (darker and a little smaller); a click plays the canvas's click sound if set.
class Button : public Selectable {
public:
    /// Calls target's operation of this name on each click (checked when it runs).
    Button& on_click(engine::Component& target, std::string operation);
    Button& on_click(std::function<void()> listener);
    /// Runs the listeners as a click does (without sound).
    void click() const { listeners_.run(); }
    std::size_t listener_count() const { return listeners_.size(); }

    void on_pointer_down(const Pointer&) override;
    void on_pointer_up(const Pointer&, bool over) override;
    void on_pointer_click(const Pointer&) override;

private:
    void show_pressed(bool pressed);
    Listeners listeners_;
};

}  // namespace ui
