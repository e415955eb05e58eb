#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Mesh.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace scenes::kit {

/// What a mesh object of the 3D scenes is: its shape and colour, where it stands (in its
/// parent, if any), its size and its turn.
struct MeshShape {
    render::Primitive primitive = render::Primitive::Box;
    engine::Color color{1, 1, 1, 1};
    engine::Vec3 at{};
    engine::Vec3 size{1, 1, 1};
    engine::Transform* parent = nullptr;
    engine::Vec3 euler{};  ///< degrees
};

/// A new object drawn as the mesh.
engine::GameObject& mesh(engine::Scene& scene, std::string name, const MeshShape& shape);

}  // namespace scenes::kit
