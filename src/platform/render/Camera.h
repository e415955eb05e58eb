#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace render {

/// A point seen by the camera: its place on screen in pixels (origin top left) and its
/// distance in front of the camera along the view axis.
struct ScreenPoint {
    engine::Vec2 pixel;
    float depth = 0;
};

/// A ray from the camera through a screen point, in world space.
struct Ray {
    engine::Vec3 origin;
    engine::Vec3 direction;  ///< unit length
};

/// The view of the 3D world: looks along its object's +z (forward), y up. Perspective
/// with a vertical field of view, or orthographic with a half height. The aspect ratio is
/// the drawing area's width over its height.
class Camera : public engine::Component {
public:
    bool orthographic = false;
    float field_of_view = 60;     ///< vertical, degrees (perspective)
    float orthographic_size = 5;  ///< half the visible height in world units (orthographic)
    float near_clip = 0.1f;       ///< world units
    float far_clip = 1000;
    engine::Color background{0.55f, 0.80f, 0.95f, 1};  ///< the sky behind the world

    /// Drawing area width / height (from the engine's screen size).
    float aspect() const;
    /// Where a world point appears; nullopt when it is behind the camera.
    std::optional<ScreenPoint> world_to_screen(engine::Vec3 world) const;
    Ray screen_point_to_ray(engine::Vec2 pixel) const;
    /// A world point in the camera's view space (x right, y up, z forward).
    engine::Vec3 to_view(engine::Vec3 world) const;
    /// A view-space point on screen, given the drawing area size (z must be > 0 in perspective).
    engine::Vec2 project(engine::Vec3 view, engine::Vec2 screen) const;

    /// The camera of the game: the first shown one tagged "MainCamera", else the first
    /// shown camera; null when there is none.
    static Camera* main();

protected:
    void awake() override;
    void on_destroy() override;
};

}  // namespace render
