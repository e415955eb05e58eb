/*
 * Maps points between the world and the screen, and picks the camera in use from a list of those
 * awake. A world point is first turned into view space and then projected to pixels; a pixel goes
 * the opposite way and becomes a ray. Both directions use the same half height and aspect rules,
 * so they must change together.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace render {

using engine::Vec2;
using engine::Vec3;

namespace {
std::vector<Camera*>& registry() {
    static std::vector<Camera*> list;
    return list;
}
Vec2 screen_size() {
    return engine::Engine::current().input().screen_size();
}
}  // namespace

void Camera::awake() {
    registry().push_back(this);
}
void Camera::on_destroy() {
    std::erase(registry(), this);
}

Camera* Camera::main() {
    // Cameras stand in the order they awoke, so the earliest wins a tie.
    Camera* first = nullptr;
    for (Camera* camera : registry()) {
        if (!camera->object().alive() || !camera->object().active_in_hierarchy()) continue;
        if (camera->object().tag == "MainCamera") return camera;
        if (!first) first = camera;
    }
    return first;
}

float Camera::aspect() const {
    const Vec2 size = screen_size();
    return size.y > 0 ? size.x / size.y : 1.0f;
}

Vec3 Camera::to_view(Vec3 world) const {
    // The transpose of a pure rotation is its inverse, so this undoes the camera's turn.
    return transform().rotation().transposed() * (world - transform().position());
}

// With a 90° field of view, a 200x100 screen and v = (5, 5, 10), half_h is 10 and a is 2, so nx is
// 0.25, ny is 0.5 and the pixel is (125, 25).
Vec2 Camera::project(Vec3 v, Vec2 screen) const {
    const float a = screen.y > 0 ? screen.x / screen.y : 1.0f;
    float half_h =
        orthographic ? orthographic_size : std::tan(field_of_view * 0.5f * engine::kDegToRad) * v.z;
    // A perspective point at z = 0 would otherwise divide by zero.
    if (half_h == 0) half_h = 1e-6f;
    const float nx = v.x / (half_h * a), ny = v.y / half_h;
    return {(nx + 1) * 0.5f * screen.x, (1 - ny) * 0.5f * screen.y};
}

std::optional<ScreenPoint> Camera::world_to_screen(Vec3 world) const {
    const Vec3 v = to_view(world);
    if (!orthographic && v.z <= near_clip) return std::nullopt;
    return ScreenPoint{project(v, screen_size()), v.z};
}

Ray Camera::screen_point_to_ray(Vec2 pixel) const {
    const Vec2 size = screen_size();
    const float a = size.y > 0 ? size.x / size.y : 1.0f;
    const float nx = size.x > 0 ? pixel.x / size.x * 2 - 1 : 0,
                ny = size.y > 0 ? 1 - pixel.y / size.y * 2 : 0;
    const engine::Mat3 r = transform().rotation();
    if (orthographic) {
        // Orthographic rays are parallel, so the pixel shifts the origin and not the direction.
        const Vec3 offset{nx * orthographic_size * a, ny * orthographic_size, 0};
        return {transform().position() + r * offset, transform().forward()};
    }
    const float t = std::tan(field_of_view * 0.5f * engine::kDegToRad);
    return {transform().position(), (r * Vec3{nx * t * a, ny * t, 1}).normalized()};
}

}  // namespace render
