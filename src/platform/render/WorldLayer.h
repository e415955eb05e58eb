#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/DrawLayer.h"
#include "platform/render/DrawList.h"

namespace render {

class Camera;
class MeshRenderer;

/// The scene's one directional light: flat shading per face.
struct Lighting {
    engine::Vec3 direction = engine::Vec3{0.35f, -0.8f, 0.5f}.normalized();  ///< where the light travels
    float ambient = 0.5f;  ///< brightness of a face turned away from the light
    float diffuse = 0.55f;
};

/// Draws every shown MeshRenderer through the main camera: the vertices are transformed
/// and projected on the CPU, faces turned away are dropped, triangles are clipped at the
/// near plane, shaded flat and sorted back to front (painter's order).
class WorldLayer : public DrawLayer {
public:
    Lighting lighting;

    void build(engine::Engine& engine, engine::Vec2 screen, DrawList& list) override;
    /// Triangles emitted in the last build (for tests and the benchmark).
    std::size_t triangle_count() const { return triangles_.size(); }

private:
    struct Triangle {
        float depth;
        Vertex v[3];
        const MeshRenderer* owner;
    };
    void add_mesh(const MeshRenderer& renderer, const Camera& camera, engine::Vec2 screen);

    std::vector<Triangle> triangles_;
};

}  // namespace render
