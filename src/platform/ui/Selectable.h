#pragma once

#include "platform/engine/Math.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Element.h"

namespace ui {

/// A touch as an element sees it: the finger, where it is (pixels) and the element's
/// rectangle on screen.
struct Pointer {
    int finger_id = 0;
    engine::Vec2 position;
    render::RectF rect;
};

/// An element that reacts to touches (buttons, input fields, drop-downs, sliders, the
/// joystick). The EventSystem calls the hooks: a press on the element, drags of the same
/// finger, the release (over it or elsewhere), and a click when press and release both
/// happened on it. A non-interactable element, and everything below it, gets nothing,
/// but still keeps touches from reaching what lies behind it.
class Selectable : public Element {
public:
    bool interactable = true;
    /// A touch on it leaves the focused input field editing (a show-the-code button beside
    /// its field), instead of ending the edit as a touch elsewhere does.
    bool keeps_focus = false;
    /// Held by a finger right now.
    bool pressed() const { return pressed_; }

    virtual void on_pointer_down(const Pointer&) {}
    virtual void on_pointer_drag(const Pointer&) {}
    virtual void on_pointer_up(const Pointer&, bool /*over*/) {}
    virtual void on_pointer_click(const Pointer&) {}

    Selectable* as_selectable() override { return this; }

    /// Set by the EventSystem around a press.
    void set_pressed(bool pressed) { pressed_ = pressed; }

private:
    bool pressed_ = false;
};

/// The selectable on the object or the nearest one above it, or null.
Selectable* selectable_of(engine::GameObject& object);

}  // namespace ui
