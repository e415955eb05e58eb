/*
 * Multiplies lengths on copies; whole lists go through the single-command function, so a text
 * placed alone is scaled exactly as when drawn.
 */
#include "platform/render/PixelScale.h"

namespace render {

DrawCommand command_in_pixels(const DrawCommand& command, float ratio) {
    DrawCommand c = command;
    c.rect = {c.rect.x * ratio, c.rect.y * ratio, c.rect.w * ratio, c.rect.h * ratio};
    c.pivot_px = c.pivot_px * ratio;
    c.radius_px *= ratio;
    c.shadow_px *= ratio;
    c.font_px *= ratio;
    return c;
}

// The two lists must differ, since `pixels` is emptied before `points` is read.
void scale_to_pixels(const DrawList& points, float ratio, DrawList& pixels) {
    pixels.clear();
    pixels.commands.reserve(points.commands.size());
    for (const DrawCommand& c : points.commands) pixels.commands.push_back(command_in_pixels(c, ratio));
    pixels.vertices = points.vertices;
    // Only positions scale; colours and texture coordinates stay as copied.
    for (Vertex& v : pixels.vertices) {
        v.x *= ratio;
        v.y *= ratio;
    }
}

}  // namespace render
