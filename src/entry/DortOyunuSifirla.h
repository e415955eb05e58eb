#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace entry {

/// Starts a fresh visit in the menus where one begins ("Entry 1", "Entry 2"): deletes the
/// four finished flags on the scene's first frame. Carries the exit confirmation too.
class DortOyunuSifirla : public engine::Component {
public:
    engine::GameObject* Eexit = nullptr;

    void ExitButtonClick();
    void ExitButtonClose();
    void ExitApp();

    const engine::Operations& operations() const override;

protected:
    void start() override;
};

}  // namespace entry
