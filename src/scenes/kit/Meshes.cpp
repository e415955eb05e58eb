/*
 * Makes a scene object from a MeshShape: place and parent are given at creation, size and turn are
 * then set as local values, and a MeshRenderer draws it.
 */
#include "scenes/kit/Meshes.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace scenes::kit {

engine::GameObject& mesh(engine::Scene& scene, std::string name, const MeshShape& shape) {
    engine::GameObject& object = scene.create(std::move(name), shape.at, shape.parent);
    object.transform().local_scale = shape.size;
    object.transform().local_euler = shape.euler;
    object.add<render::MeshRenderer>(shape.primitive, shape.color);
    return object;
}

}  // namespace scenes::kit
