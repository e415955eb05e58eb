#pragma once

#include <cstdint>

#include "platform/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace render {

/// A colour as the renderer takes it, 8 bits a channel.
struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};
Rgba8 to_rgba8(engine::Color c);

/// A rectangle on whole pixels: columns [x0, x1), rows [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool contains(const PixelBox& other) const {
        return other.x0 >= x0 && other.y0 >= y0 && other.x1 <= x1 && other.y1 <= y1;
    }
};

/// The pixels a rectangle lands on (its size rounded as the textures made for it are).
PixelBox snap(const RectF& rect);

/// Every pixel a rectangle may touch, however the renderer rounds it (a pixel spare).
PixelBox outer_box(const RectF& rect);
/// Every pixel a rectangle turned by any angle around pivot may touch.
PixelBox turned_outer_box(const RectF& rect, engine::Vec2 pivot);
/// The smallest box holding both (an empty one adds nothing).
PixelBox merged(const PixelBox& a, const PixelBox& b);

/// The corner radius that fits a box (at most half its shorter side), in whole pixels.
int fitting_radius(const PixelBox& box, float radius_px);

/// Draws rows [from, to) of a rounded rectangle as nine pieces: the four corners copied
/// from `disc` (a white anti-aliased disc of 2 * radius pixels, tinted by the colour) and
/// the edges and the middle as plain fills, which an opaque colour writes without
/// blending. The software renderer then blends only the corners' pixels instead of the
/// whole panel; the part of each corner the disc covers fully is a plain fill too. `disc`
/// may be null when radius is 0.
void draw_rounded_rows(SDL_Renderer* sdl, SDL_Texture* disc, int radius, const PixelBox& box, Rgba8 color,
                       int from, int to);

}  // namespace render
