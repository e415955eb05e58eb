#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {
class PixelSource;
}

namespace render {

/// A rectangle in window pixels, origin top left, y down.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(engine::Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    engine::Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

/// One corner of a coloured (optionally textured) triangle, in window pixels. Laid out
/// like SDL's vertex so that a list of them goes to the GPU-less rasterizer unchanged.
struct Vertex {
    float x = 0, y = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

/// What an image command shows.
enum class ImageSource : std::uint8_t {
    Solid,    ///< a plain rectangle of the colour
    Rounded,  ///< a rectangle with rounded corners (radius_px), pre-rendered once per size
    File,     ///< a PNG under the assets folder (file)
    Pixels,   ///< a changing picture (pixels)
};

/// One thing to draw. Strings are views: they must stay valid until the list is drawn,
/// which happens in the same frame as it was built.
struct DrawCommand {
    enum class Kind : std::uint8_t { Triangles, Image, Text } kind = Kind::Image;

    // Image and text: where, in which colour (tint for textures), turned by angle_deg
    // (clockwise on screen) around pivot_px.
    RectF rect;
    engine::Color color;
    float angle_deg = 0;
    engine::Vec2 pivot_px;

    // Image.
    ImageSource source = ImageSource::Solid;
    float radius_px = 0;
    std::string_view file;
    const engine::PixelSource* pixels = nullptr;
    /// A soft shadow of the same shape shadow_px below, drawn first (plain and rounded images).
    float shadow_px = 0;
    engine::Color shadow_color;

    // Text.
    std::string_view text;
    float font_px = 0;
    HAlign h_align = HAlign::Center;
    VAlign v_align = VAlign::Middle;
    bool wrap = false;
    bool bold = false;
    bool caret = false;  ///< draw an editing caret after the text
    bool shrink = true;  ///< scale a too-long single line down to fit the rectangle

    // Triangles: a range of DrawList::vertices (three per triangle), optionally textured.
    std::uint32_t first = 0, count = 0;
};

/// The frame's drawing, in painter's order (first drawn first). Built by the draw layers
/// each frame and handed to the Renderer; the vectors keep their capacity between frames.
class DrawList {
public:
    void clear() {
        commands.clear();
        vertices.clear();
    }
    void fill_rect(RectF rect, engine::Color color);
    /// A solid rectangle turned around a pivot; drawn as two triangles (cheap in software).
    void fill_rotated_rect(RectF rect, engine::Color color, float angle_deg, engine::Vec2 pivot_px);
    void rounded_rect(RectF rect, engine::Color color, float radius_px);
    void image(const DrawCommand& command) { commands.push_back(command); }
    /// Appends an untextured triangle, joining it to the previous triangle run if it can.
    void triangle(const Vertex& a, const Vertex& b, const Vertex& c);

    std::vector<DrawCommand> commands;
    std::vector<Vertex> vertices;
};

/// Colour with channels clamped to [0, 1], as bytes.
Vertex make_vertex(engine::Vec2 position, engine::Color color);
std::uint8_t to_byte(float channel);

}  // namespace render
