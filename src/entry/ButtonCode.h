#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace entry {

/// The exit confirmation of a screen: the exit button shows it, its cancel button hides
/// it, its confirm button quits the application.
class ButtonCode : public engine::Component {
public:
    engine::GameObject* Eexit = nullptr;

    void ExitButtonClick();
    void ExitButtonClose();
    void ExitApp();

    const engine::Operations& operations() const override;
};

/// The same trio for the controllers that carry it themselves (entry screen, menus).
void show_exit_confirmation(engine::GameObject* Eexit, const char* owner);
void hide_exit_confirmation(engine::GameObject* Eexit, const char* owner);
void quit_application();

}  // namespace entry
