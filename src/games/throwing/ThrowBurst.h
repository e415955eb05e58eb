#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace render {
class MeshRenderer;
}

namespace games::throwing {

/// A burst of small pieces: when it appears, each piece flies out from the centre (mostly
/// towards the camera, so that it shows in front of the target), falls a little, shrinks
/// and fades; after `lifetime` seconds the pieces are hidden. The burst object itself stays
/// until someone removes it.
class ThrowBurst : public engine::Component {
public:
    std::vector<render::MeshRenderer*> pieces;  ///< children, wired by the template
    float lifetime = 0.9f;                      ///< seconds
    float speed = 3.5f;                         ///< metres per second at the start

    /// A burst template's object: `count` pieces of the colour around its centre.
    static engine::GameObject& build(engine::Scene& scene, const char* name, engine::Color color,
                                     int count = 10, float piece_size = 0.22f);

    bool finished() const { return age_ >= lifetime; }

protected:
    void awake() override;
    void update() override;

private:
    std::vector<engine::Vec3> velocities_;
    std::vector<engine::Vec3> sizes_;
    float age_ = 0;
};

}  // namespace games::throwing
