#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace presentation {

/// Keeps a canvas element over a point of the 3D world as the main camera sees it, so a
/// sign drawn on the canvas (a WrongSign's badge) stands on a hole or a board. The point
/// is `target`'s position when set, else `point`.
class OverWorldPoint : public engine::Component {
public:
    engine::Transform* target = nullptr;
    engine::Vec3 point;

    /// Places the element now (also done every frame).
    void follow();

protected:
    void update() override { follow(); }
};

/// A canvas element of `size` layout units that follows a world point; it takes no touches.
OverWorldPoint& add_over_world_point(engine::Scene& scene, engine::GameObject& canvas, std::string name,
                                     float size);

}  // namespace presentation
