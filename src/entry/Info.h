#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}
namespace ui {
class Button;
}

namespace entry {

/// An information panel toggled by a button and closed by another; it attaches its own
/// operations to the two buttons on its first frame.
class Info : public engine::Component {
public:
    engine::GameObject* panel = nullptr;
    ui::Button* button = nullptr;
    bool clicked = false;  ///< true while the panel is shown through `button`
    ui::Button* close = nullptr;

    void OnClick();
    void Close();

    const engine::Operations& operations() const override;

protected:
    void start() override;
};

}  // namespace entry
