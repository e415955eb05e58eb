#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

/// Shows `target` only while this object's rectangle is at least `min_width` layout units
/// wide, checked every frame, so a column that would not fit a narrow window leaves
/// instead of crowding the others, and comes back when the window widens.
class ShowWhenWide : public engine::Component {
public:
    engine::GameObject* target = nullptr;
    float min_width = 0;

protected:
    void start() override { update(); }
    void update() override;
};

}  // namespace ui
