/*
 * Appends drawing commands in painter's order. Plain and rounded rectangles become one image
 * command each, while triangles put their corners in a shared vertex list that a command refers to
 * by first and count. Rotated rectangles take the triangle path, so neighbouring ones can share a
 * single command.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace render {

std::uint8_t to_byte(float channel) {
    // Adding a half rounds to the nearest byte: 0.5 gives 127.5, then 128.
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Vertex make_vertex(engine::Vec2 p, engine::Color c) {
    return {p.x, p.y, to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a), 0, 0};
}

void DrawList::fill_rect(RectF rect, engine::Color color) {
    DrawCommand command;
    command.rect = rect;
    command.color = color;
    commands.push_back(command);
}

void DrawList::rounded_rect(RectF rect, engine::Color color, float radius_px) {
    DrawCommand command;
    command.rect = rect;
    command.color = color;
    command.source = radius_px > 0.5f ? ImageSource::Rounded : ImageSource::Solid;
    command.radius_px = radius_px;
    commands.push_back(command);
}

void DrawList::triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    // A run can grow only while it is the latest command and its range ends where the vertex list
    // does; a command in between starts a new run, which keeps the painter's order.
    const bool joins = !commands.empty() && commands.back().kind == DrawCommand::Kind::Triangles &&
                       commands.back().file.empty() &&
                       commands.back().first + commands.back().count == vertices.size();
    if (!joins) {
        DrawCommand command;
        command.kind = DrawCommand::Kind::Triangles;
        command.first = static_cast<std::uint32_t>(vertices.size());
        commands.push_back(command);
    }
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    commands.back().count += 3;
}

void DrawList::fill_rotated_rect(RectF r, engine::Color color, float angle_deg, engine::Vec2 pivot) {
    const float radians = angle_deg * engine::kDegToRad;
    const float c = std::cos(radians), s = std::sin(radians);
    auto turn = [&](float x, float y) {
        const float dx = x - pivot.x, dy = y - pivot.y;
        // With y down, a positive angle turns clockwise: at 90° a corner right of the pivot lands
        // below it.
        return make_vertex({pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c}, color);
    };
    const Vertex a = turn(r.x, r.y), b = turn(r.x + r.w, r.y), d = turn(r.x, r.y + r.h),
                 e = turn(r.x + r.w, r.y + r.h);
    triangle(a, b, e);
    triangle(a, e, d);
}

}  // namespace render
