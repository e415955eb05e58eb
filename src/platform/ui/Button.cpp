/*
 * Runs a button's listeners on a click and shrinks its RectTransform while it is held.
 */
#include "platform/ui/Button.h"

#include "platform/audio/Sound.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Theme.h"

namespace ui {

Button& Button::on_click(engine::Component& target, std::string operation) {
    listeners_.add(target, std::move(operation));
    return *this;
}

Button& Button::on_click(std::function<void()> listener) {
    listeners_.add(std::move(listener));
    return *this;
}

void Button::show_pressed(bool pressed) {
    if (auto* rect = object().get<RectTransform>()) rect->press_scale = pressed ? theme().pressed_scale : 1;
}

void Button::on_pointer_down(const Pointer&) {
    show_pressed(true);
}
void Button::on_pointer_up(const Pointer&, bool) {
    show_pressed(false);
}

void Button::on_pointer_click(const Pointer&) {
    // The canvas is looked up at each click, so a button under no canvas, or one without a sound,
    // just runs its listeners.
    if (Canvas* canvas = Canvas::of(object()); canvas && canvas->click_sound) canvas->click_sound->play();
    click();
}

}  // namespace ui
