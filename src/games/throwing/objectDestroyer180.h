#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"

namespace engine {
class Transform;
}
namespace ui {
class Text;
}

namespace games::throwing {

/// The scoring zone of the practice scene: every object entering its trigger volume goes,
/// scores 10 points and brings the next object to the spawn point.
class objectDestroyer180 : public engine::Component {
public:
    engine::Transform* spawnLocation = nullptr;
    std::vector<const engine::ObjectTemplate*> objects;
    ui::Text* countText = nullptr;
    std::int32_t count = 0;

    void SetCountText();

    const engine::Operations& operations() const override;

protected:
    void start() override;
    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace games::throwing
