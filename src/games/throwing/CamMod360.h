#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class GameObject;
}

namespace games::throwing {

/// Fits a perspective view to screens narrower than 1.65:1 (a 4:3 tablet, say): once, at
/// creation, the camera on this object gets a field of view of 72 degrees and every panel
/// listed is shrunk to `scaled`. Wider screens keep the scene's own settings.
class CamMod360 : public engine::Component {
public:
    std::vector<engine::GameObject*> panels;  ///< UI objects with rectangle transforms
    engine::Vec3 scaled;

    static constexpr float kNarrowAspect = 1.65f;
    static constexpr float kNarrowFieldOfView = 72;

protected:
    void awake() override;
};

}  // namespace games::throwing
