/*
 * Shows and hides an exit panel and quits the application. The work sits in free functions that
 * take the panel and the caller's class name, so controllers with their own panel share it, and
 * the component's operations only forward to them.
 */
#include "entry/ButtonCode.h"

#include <string>

#include "platform/engine/Engine.h"

namespace entry {

namespace {
// A missing panel is reported under the caller's name and the click then changes nothing, so the
// message tells which component to wire.
void set_exit_panel(engine::GameObject* Eexit, bool shown, const char* owner) {
    if (!Eexit) {
        engine::current().report_programming_error(std::string(owner) + ": the scene did not wire `Eexit`");
        return;
    }
    Eexit->set_active(shown);
}
}  // namespace

void show_exit_confirmation(engine::GameObject* Eexit, const char* owner) {
    set_exit_panel(Eexit, true, owner);
}
void hide_exit_confirmation(engine::GameObject* Eexit, const char* owner) {
    set_exit_panel(Eexit, false, owner);
}
void quit_application() {
    engine::current().quit();
}

const engine::Operations& ButtonCode::operations() const {
    // Built on the first call and shared by every instance, since it holds member pointers and no
    // object.
    static const auto table =
        engine::Operations::of<ButtonCode>("ButtonCode", {{"ExitButtonClick", &ButtonCode::ExitButtonClick},
                                                          {"ExitButtonClose", &ButtonCode::ExitButtonClose},
                                                          {"ExitApp", &ButtonCode::ExitApp}});
    return table;
}

void ButtonCode::ExitButtonClick() {
    show_exit_confirmation(Eexit, "ButtonCode");
}
void ButtonCode::ExitButtonClose() {
    hide_exit_confirmation(Eexit, "ButtonCode");
}
void ButtonCode::ExitApp() {
    quit_application();
}

}  // namespace entry
