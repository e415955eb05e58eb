#pragma once

#include "platform/engine/Math.h"
#include "platform/ui/Selectable.h"

namespace ui {

/// An on-screen joystick: a round base and a knob that follows the finger within the
/// base. The axes give the knob's offset from the centre relative to the base radius,
/// in [-1, 1] (right and up positive); both return to 0 when the finger lifts.
class Joystick : public Selectable {
public:
    engine::Color base_color{1, 1, 1, 0.55f};
    engine::Color knob_color{0.24f, 0.58f, 0.95f, 1};

    float horizontal() const { return offset_.x; }
    float vertical() const { return offset_.y; }

    void draw(DrawContext& context, const Placement& placement) override;
    void on_pointer_down(const Pointer& pointer) override { follow(pointer); }
    void on_pointer_drag(const Pointer& pointer) override { follow(pointer); }
    void on_pointer_up(const Pointer&, bool) override { offset_ = {}; }

private:
    void follow(const Pointer& pointer);
    engine::Vec2 offset_;
};

}  // namespace ui
