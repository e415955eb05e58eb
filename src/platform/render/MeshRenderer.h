#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Mesh.h"

namespace render {

/// Draws a mesh at its object's transform (world position, rotation, scale): flat shaded
/// by the scene light, in a colour or with a PNG texture. Only shown objects are drawn.
class MeshRenderer : public engine::Component {
public:
    explicit MeshRenderer(Primitive primitive = Primitive::Box, engine::Color color = {})
        : primitive(primitive), color(color) {}

    Primitive primitive = Primitive::Box;
    const Mesh* mesh = nullptr;  ///< a custom mesh instead of the primitive (must outlive the object)
    engine::Color color;         ///< colour, or the tint of the texture
    std::string texture;         ///< PNG under assets/, empty: plain colour
    bool lit = true;             ///< false: the colour as it is, without shading
    bool double_sided = false;   ///< draw faces turned away from the camera too
    bool visible = true;
    /// Painter's order across meshes: a lower order is drawn first, whatever the depth
    /// (a ground board uses -1 so that nothing on it sinks behind it).
    int draw_order = 0;

    const Mesh& shape() const { return mesh ? *mesh : primitive_mesh(primitive); }

    /// Every mesh renderer whose object has not left, in creation order.
    static const std::vector<MeshRenderer*>& all();

protected:
    void awake() override;
    void on_destroy() override;
};

}  // namespace render
