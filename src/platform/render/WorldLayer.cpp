#include "platform/render/WorldLayer.h"

#include <algorithm>
#include <cmath>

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

/// A polygon cut from one triangle by the view's planes: at most one corner more per plane.
struct Clipped {
    static constexpr int kMostCorners = 3 + 5;
    ViewCorner corners[kMostCorners];
    int count = 0;
};

/// Keeps the part of the polygon where `inside` (a signed distance) is not negative.
template <class Distance>
void clip_by(Clipped& polygon, Distance inside) {
    Clipped kept;
    for (int i = 0; i < polygon.count; ++i) {
        const ViewCorner& a = polygon.corners[i];
        const ViewCorner& b = polygon.corners[(i + 1) % polygon.count];
        const float da = inside(a.view), db = inside(b.view);
        if (da >= 0) kept.corners[kept.count++] = a;
        // Always from the kept end, so the neighbour sharing this edge cuts it at the same point.
        if ((da >= 0) != (db >= 0))
            kept.corners[kept.count++] = da >= 0 ? lerp(a, b, da / (da - db)) : lerp(b, a, db / (db - da));
    }
    polygon = kept;
}

/// How far outside the screen, in screen sizes from its centre, a clipped corner may lie.
/// Corners of triangles that reach far past the screen's edges (a ground tile under the
/// camera) are cut here, so the rasterizer never gets coordinates it cannot hold; the
/// cut edges lie off screen, so the picture stays the same.
constexpr float kGuardBand = 2;

/// The part of a triangle in front of the near plane and within the guard band around the
/// view: 0 or 3 to 8 corners.
Clipped clip_to_view(const ViewCorner in[3], const Camera& camera, float near_z, float aspect) {
    Clipped polygon;
    polygon.count = 3;
    for (int i = 0; i < 3; ++i) polygon.corners[i] = in[i];
    const float up = kGuardBand * std::tan(camera.field_of_view * 0.5f * engine::kDegToRad);
    const float side = up * aspect;
    const auto within = [&](Vec3 v) {
        return v.z >= near_z &&
               (camera.orthographic || (std::abs(v.x) <= side * v.z && std::abs(v.y) <= up * v.z));
    };
    // Nearly every triangle lies wholly within: it is kept as it is.
    if (within(in[0].view) && within(in[1].view) && within(in[2].view)) return polygon;
    clip_by(polygon, [near_z](Vec3 v) { return v.z - near_z; });
    if (camera.orthographic || polygon.count < 3) return polygon;
    clip_by(polygon, [side](Vec3 v) { return side * v.z + v.x; });
    clip_by(polygon, [side](Vec3 v) { return side * v.z - v.x; });
    clip_by(polygon, [up](Vec3 v) { return up * v.z + v.y; });
    clip_by(polygon, [up](Vec3 v) { return up * v.z - v.y; });
    return polygon;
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
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;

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
        const Clipped clipped = clip_to_view(corners, camera, near_z, aspect);
        if (clipped.count < 3) continue;
        if (!camera.orthographic &&
            std::min({corners[0].view.z, corners[1].view.z, corners[2].view.z}) > camera.far_clip)
            continue;
        Vertex v[Clipped::kMostCorners];
        for (int i = 0; i < clipped.count; ++i) {
            v[i] = make_vertex(camera.project(clipped.corners[i].view, screen), color);
            v[i].u = clipped.corners[i].uv.x;
            v[i].v = clipped.corners[i].uv.y;
        }
        // The farthest corner sorts better than the centre for large flat faces under small objects.
        const float depth = std::max({corners[0].view.z, corners[1].view.z, corners[2].view.z});
        for (int i = 1; i + 1 < clipped.count; ++i)
            triangles_.push_back({depth, {v[0], v[i], v[i + 1]}, &renderer});
    }
}

}  // namespace render
