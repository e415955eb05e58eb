/*
 * Turns a touch into a knob offset measured in base radii, y up, and draws the base, shadow and
 * knob from it.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/render/DrawList.h"
#include "platform/ui/Layout.h"

namespace ui {

void Joystick::follow(const Pointer& p) {
    const float radius = std::min(p.rect.w, p.rect.h) / 2;
    if (radius <= 0) return;
    const engine::Vec2 centre = p.rect.center();
    // Screen y grows downwards, so the subtraction is reversed to make up positive.
    engine::Vec2 v{(p.position.x - centre.x) / radius, (centre.y - p.position.y) / radius};
    const float length = std::hypot(v.x, v.y);
    // Scaling both axes together keeps the direction: (3, 4) becomes (0.6, 0.8).
    if (length > 1) v = v * (1 / length);
    offset_ = v;
}

void Joystick::draw(DrawContext& context, const Placement& p) {
    const float radius = std::min(p.pixels.w, p.pixels.h) / 2;
    const engine::Vec2 c = p.pixels.center();
    context.list.rounded_rect({c.x - radius, c.y - radius, 2 * radius, 2 * radius}, base_color, radius);
    // A radius of 100 gives a knob of 45 and a travel of 55, so a full offset stops at the base's
    // edge.
    const float knob = radius * 0.45f, travel = radius - knob;
    const engine::Vec2 k{c.x + offset_.x * travel, c.y - offset_.y * travel};
    context.list.rounded_rect({k.x - knob, k.y - knob + knob * 0.15f, 2 * knob, 2 * knob},
                              {0.05f, 0.1f, 0.25f, 0.25f}, knob);
    context.list.rounded_rect({k.x - knob, k.y - knob, 2 * knob, 2 * knob}, knob_color, knob);
}

}  // namespace ui
