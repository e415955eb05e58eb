#pragma once

#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/Selectable.h"

namespace ui {

/// A button that acts only after it has been held: a press held for `hold_seconds` while a
/// ring fills around it runs the listeners once. Lifting the finger early, or sliding it off
/// the button, empties the ring and does nothing, so a stray tap of a child never leaves a
/// game. A faint ring is always drawn, so the button looks different from a tap button.
/// The seconds run on the frame's unscaled time (a game's own time scale does not stop
/// them) and stand still while the application is in the background.
class HoldToConfirm : public Selectable {
public:
    float hold_seconds = 1.0f;
    engine::Color ring_color{1, 1, 1, 1};
    engine::Color track_color{1, 1, 1, 0.35f};
    float ring_units = 9;  ///< ring thickness in layout units

    HoldToConfirm& on_confirm(engine::Component& target, std::string operation);
    HoldToConfirm& on_confirm(std::function<void()> listener);
    std::size_t listener_count() const { return listeners_.size(); }

    /// How far the ring has filled, 0 to 1.
    float progress() const { return hold_seconds > 0 ? held_ / hold_seconds : 1; }
    bool holding() const { return holding_; }

    void draw(DrawContext& context, const Placement& placement) override;
    void on_pointer_down(const Pointer& pointer) override;
    void on_pointer_drag(const Pointer& pointer) override;
    void on_pointer_up(const Pointer& pointer, bool over) override;

protected:
    void update() override;
    void on_enable() override { cancel(); }

private:
    void cancel();
    void show_pressed(bool pressed);
    Listeners listeners_;
    float held_ = 0;
    bool holding_ = false;
};

}  // namespace ui
