#pragma once

#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/Selectable.h"

namespace ui {

/// A horizontal slider: a track, its filled part and a round knob; a touch or a drag
/// moves the knob under the finger.
class Slider : public Selectable {
public:
    float min_value = 0;
    float max_value = 1;
    bool whole_numbers = false;
    engine::Color fill_color{0.33f, 0.76f, 0.38f, 1};

    float value() const { return value_; }
    /// Sets the value (clamped, rounded for whole numbers); listeners run when it changes.
    void set_value(float value);
    /// Progress from min to max in [0, 1].
    float normalized_value() const;

    Slider& on_value_changed(engine::Component& target, std::string operation);
    Slider& on_value_changed(std::function<void()> listener);

    void draw(DrawContext& context, const Placement& placement) override;
    void on_pointer_down(const Pointer& pointer) override { follow(pointer); }
    void on_pointer_drag(const Pointer& pointer) override { follow(pointer); }

private:
    void follow(const Pointer& pointer);
    float value_ = 0;
    Listeners changed_;
};

}  // namespace ui
