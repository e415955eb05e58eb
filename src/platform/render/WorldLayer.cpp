#include "platform/render/WorldLayer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace render {

using engine::Vec2;
using engine::Vec3;

namespace {

struct ViewCorner {
    Vec3 view;
    Vec2 uv;
};

ViewCorner lerp(const ViewCorner& a, const ViewCorner& b, float t) {
    return {a.view + (b.view - a.view) * t, {a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t}};
}

// Keeps the part of a triangle in front of the near plane: 0, 3 or 4 corners.
int clip_near(const ViewCorner in[3], float near_z, ViewCorner out[4]) {
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const ViewCorner& a = in[i];
        const ViewCorner& b = in[(i + 1) % 3];
        const bool a_in = a.view.z >= near_z, b_in = b.view.z >= near_z;
        if (a_in) out[count++] = a;
        if (a_in != b_in) out[count++] = lerp(a, b, (near_z - a.view.z) / (b.view.z - a.view.z));
    }
    return count;
}

}  // namespace

void WorldLayer::build(engine::Engine&, Vec2 screen, DrawList& list) {
    triangles_.clear();
    Camera* camera = Camera::main();
    if (!camera) return;
    list.fill_rect({0, 0, screen.x, screen.y}, camera->background);
    for (const MeshRenderer* renderer : MeshRenderer::all()) {
        const engine::GameObject& object = renderer->object();
        if (renderer->visible && object.alive() && object.active_in_hierarchy())
            add_mesh(*renderer, *camera, screen);
    }
    std::sort(triangles_.begin(), triangles_.end(), [](const Triangle& a, const Triangle& b) {
        if (a.owner->draw_order != b.owner->draw_order) return a.owner->draw_order < b.owner->draw_order;
        return a.depth > b.depth;
    });
    for (const Triangle& t : triangles_) {
        if (t.owner->texture.empty()) {
            list.triangle(t.v[0], t.v[1], t.v[2]);
            continue;
        }
        // Textured runs of the same picture share one command.
        DrawCommand* last = list.commands.empty() ? nullptr : &list.commands.back();
        if (!last || last->kind != DrawCommand::Kind::Triangles || last->file != t.owner->texture ||
            last->first + last->count != list.vertices.size()) {
            DrawCommand command;
            command.kind = DrawCommand::Kind::Triangles;
            command.file = t.owner->texture;
            command.first = static_cast<std::uint32_t>(list.vertices.size());
            list.commands.push_back(command);
            last = &list.commands.back();
        }
        list.vertices.insert(list.vertices.end(), {t.v[0], t.v[1], t.v[2]});
        last->count += 3;
    }
}

void WorldLayer::add_mesh(const MeshRenderer& renderer, const Camera& camera, Vec2 screen) {
    const engine::Transform& transform = renderer.transform();
    const engine::Mat3 rotation = transform.rotation();
    const Vec3 position = transform.position(), size = transform.lossy_scale();
    const engine::Mat3 to_view = camera.transform().rotation().transposed();
    const Vec3 eye = camera.transform().position(), forward = camera.transform().forward();
    const Mesh& mesh = renderer.shape();

    std::vector<Vec3> view(mesh.positions.size());
    std::vector<Vec3> world(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        world[i] = position + rotation * scale(size, mesh.positions[i]);
        view[i] = to_view * (world[i] - eye);
    }
    const Vec3 inverse_scale{size.x != 0 ? 1 / size.x : 0, size.y != 0 ? 1 / size.y : 0,
                             size.z != 0 ? 1 / size.z : 0};
    const float near_z = camera.orthographic ? -camera.far_clip : camera.near_clip;

    for (const MeshTriangle& tri : mesh.triangles) {
        const Vec3 normal = (rotation * scale(inverse_scale, tri.normal)).normalized();
        const Vec3 toward = camera.orthographic ? forward : (world[tri.a] - eye);
        if (!renderer.double_sided && dot(normal, toward) >= 0) continue;

        engine::Color color = renderer.color;
        if (renderer.lit) {
            Vec3 lit_normal = dot(normal, toward) >= 0 ? -normal : normal;
            const float light =
                lighting.ambient + lighting.diffuse * std::max(0.0f, -dot(lit_normal, lighting.direction));
            color = {color.r * light, color.g * light, color.b * light, color.a};
        }
        const ViewCorner corners[3] = {
            {view[tri.a], mesh.uvs[tri.a]}, {view[tri.b], mesh.uvs[tri.b]}, {view[tri.c], mesh.uvs[tri.c]}};
        ViewCorner clipped[4];
        const int count = clip_near(corners, near_z, clipped);
        if (count < 3) continue;
        if (!camera.orthographic &&
            std::min({clipped[0].view.z, clipped[1].view.z, clipped[2].view.z}) > camera.far_clip)
            continue;
        Vertex v[4];
        for (int i = 0; i < count; ++i) {
            v[i] = make_vertex(camera.project(clipped[i].view, screen), color);
            v[i].u = clipped[i].uv.x;
            v[i].v = clipped[i].uv.y;
        }
        // The farthest corner sorts better than the centre for large flat faces under small objects.
        const float depth = std::max({corners[0].view.z, corners[1].view.z, corners[2].view.z});
        triangles_.push_back({depth, {v[0], v[1], v[2]}, &renderer});
        if (count == 4) triangles_.push_back({depth, {v[0], v[2], v[3]}, &renderer});
    }
}

}  // namespace render
