#include "platform/render/NineSlice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// One piece: a destination box and, for a corner, where it comes from in the disc.
void draw_piece(SDL_Renderer* sdl, SDL_Texture* disc, const PixelBox& piece, int disc_x, int disc_y, int from,
                int to) {
    const int y0 = std::max(piece.y0, from), y1 = std::min(piece.y1, to);
    if (piece.x1 <= piece.x0 || y1 <= y0) return;
    const SDL_Rect dst{piece.x0, y0, piece.width(), y1 - y0};
    if (disc) {
        const SDL_Rect src{disc_x, disc_y + (y0 - piece.y0), piece.width(), y1 - y0};
        SDL_RenderCopy(sdl, disc, &src, &dst);
    } else {
        SDL_RenderFillRect(sdl, &dst);
    }
}

// The side of the square in a corner, next to the panel's middle, that the disc covers
// fully (alpha 255 in its texture: every pixel centre within radius - 0.5 of the disc's
// centre). It is drawn as a plain fill: a GPU driver on the CPU shades a textured pixel at
// about three times a plain one's cost, and a large radius makes the corners most of a disc.
int solid_corner_side(int radius) {
    return radius <= 0 ? 0 : int(std::floor((radius - 0.5) / std::sqrt(2.0) + 0.5));
}

}  // namespace

Rgba8 to_rgba8(engine::Color c) {
    return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
}

PixelBox snap(const RectF& rect) {
    const int x0 = int(std::lround(rect.x)), y0 = int(std::lround(rect.y));
    return {x0, y0, x0 + std::max(1, int(std::lround(rect.w))), y0 + std::max(1, int(std::lround(rect.h)))};
}

PixelBox outer_box(const RectF& rect) {
    return {int(std::floor(rect.x)) - 1, int(std::floor(rect.y)) - 1, int(std::ceil(rect.x + rect.w)) + 1,
            int(std::ceil(rect.y + rect.h)) + 1};
}

PixelBox turned_outer_box(const RectF& rect, engine::Vec2 pivot) {
    const float dx = std::max(std::abs(rect.x - pivot.x), std::abs(rect.x + rect.w - pivot.x));
    const float dy = std::max(std::abs(rect.y - pivot.y), std::abs(rect.y + rect.h - pivot.y));
    const float reach = std::hypot(dx, dy);
    return outer_box({pivot.x - reach, pivot.y - reach, 2 * reach, 2 * reach});
}

PixelBox merged(const PixelBox& a, const PixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

int fitting_radius(const PixelBox& box, float radius_px) {
    return std::clamp(int(std::lround(radius_px)), 0, std::min(box.width(), box.height()) / 2);
}

void draw_rounded_rows(SDL_Renderer* sdl, SDL_Texture* disc, int radius, const PixelBox& box, Rgba8 color,
                       int from, int to) {
    const int r = disc ? radius : 0;
    const int s = solid_corner_side(r);
    const int left = box.x0 + r, right = box.x1 - r, top = box.y0 + r, bottom = box.y1 - r;
    SDL_SetRenderDrawColor(sdl, color.r, color.g, color.b, color.a);
    // An opaque colour replaces the pixels: the fast path of the software renderer. The
    // fills come first and the corners' textured pieces after, so that a GPU driver gets
    // each as one batch.
    if (color.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    draw_piece(sdl, nullptr, {left, box.y0, right, top}, 0, 0, from, to);
    draw_piece(sdl, nullptr, {box.x0, top, box.x1, bottom}, 0, 0, from, to);
    draw_piece(sdl, nullptr, {left, bottom, right, box.y1}, 0, 0, from, to);
    if (s > 0) {
        draw_piece(sdl, nullptr, {left - s, top - s, left, top}, 0, 0, from, to);
        draw_piece(sdl, nullptr, {right, top - s, right + s, top}, 0, 0, from, to);
        draw_piece(sdl, nullptr, {left - s, bottom, left, bottom + s}, 0, 0, from, to);
        draw_piece(sdl, nullptr, {right, bottom, right + s, bottom + s}, 0, 0, from, to);
    }
    if (color.a == 255) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    if (r == 0) return;
    SDL_SetTextureColorMod(disc, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(disc, color.a);
    // Each corner less its solid square: a band along the panel's top or bottom edge, and
    // the rest along its side.
    draw_piece(sdl, disc, {box.x0, box.y0, left, top - s}, 0, 0, from, to);
    draw_piece(sdl, disc, {box.x0, top - s, left - s, top}, 0, r - s, from, to);
    draw_piece(sdl, disc, {right, box.y0, box.x1, top - s}, r, 0, from, to);
    draw_piece(sdl, disc, {right + s, top - s, box.x1, top}, r + s, r - s, from, to);
    draw_piece(sdl, disc, {box.x0, bottom + s, left, box.y1}, 0, r + s, from, to);
    draw_piece(sdl, disc, {box.x0, bottom, left - s, bottom + s}, 0, r, from, to);
    draw_piece(sdl, disc, {right, bottom + s, box.x1, box.y1}, r, r + s, from, to);
    draw_piece(sdl, disc, {right + s, bottom, box.x1, bottom + s}, r + s, r, from, to);
}

}  // namespace render
