/*
 * Replays a finished draw list through one SDL renderer, command by command. draw() clears, sends
 * triangles straight to SDL, lets draw_text() and image() find or build a texture for the rest,
 * and presents. Textures are made in white and take their colour at copy time, so one cached
 * texture serves commands of different colours. The font and texture caches fill on first use and
 * are emptied only by the destructor, so a first frame costs more than later ones that repeat it.
 */
#pragma once

// The yardstick of the frame benchmarks: a plain SDL2 program drawing the same draw list,
// each command as one SDL call on a texture made once (texts with SDL_ttf, rounded panels as
// a pre-rendered picture of their size, a shadow as a darkened copy), nothing reused between
// frames. Into its own ARGB8888 picture with the software renderer, or its own window.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace bench {

class PlainReplay {
public:
    PlainReplay(int width, int height, bool window) {
        if (window) {
            window_ = SDL_CreateWindow("plain", 0, 0, width, height, 0);
            sdl_ = SDL_CreateRenderer(window_, -1, 0);
        } else {
            // The software renderer draws straight into this surface, so the surface has to
            // outlive it.
            target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            sdl_ = SDL_CreateSoftwareRenderer(target_);
        }
        // Covers fills and untextured triangles; textures carry a blend mode of their own.
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        TTF_Init();
        font_path_ = render::find_font(false);
        SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(white, nullptr, 0xFFFFFFFF);
        picture_ = SDL_CreateTextureFromSurface(sdl_, white);
        SDL_FreeSurface(white);
    }
    // Textures belong to the renderer and go before it; the renderer goes before the surface or
    // window it draws to.
    ~PlainReplay() {
        for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
        for (auto& [px, font] : fonts_) TTF_CloseFont(font);
        SDL_DestroyTexture(picture_);
        SDL_DestroyRenderer(sdl_);
        if (target_) SDL_FreeSurface(target_);
        if (window_) SDL_DestroyWindow(window_);
    }
    // False when no renderer could be made. A font that does not open is not noticed here: text()
    // then returns null and the text is left out.
    bool ok() const { return sdl_ != nullptr; }

    void draw(const render::DrawList& list, engine::Color background) {
        SDL_SetRenderDrawColor(sdl_, byte(background.r), byte(background.g), byte(background.b), 255);
        SDL_RenderClear(sdl_);
        for (const render::DrawCommand& c : list.commands) {
            // The cast needs the list's vertices to have exactly the layout of SDL_Vertex. With no
            // index array, three vertices in a row form a triangle.
            if (c.kind == render::DrawCommand::Kind::Triangles)
                SDL_RenderGeometry(sdl_, nullptr,
                                   reinterpret_cast<const SDL_Vertex*>(&list.vertices[c.first]), int(c.count),
                                   nullptr, 0);
            else if (c.kind == render::DrawCommand::Kind::Text)
                draw_text(c);
            else
                image(c);
        }
        SDL_RenderPresent(sdl_);
    }

private:
    static Uint8 byte(float f) { return render::to_byte(f); }

    // SDL takes the pivot relative to the target rectangle: a pivot at x 150 for a rectangle at x
    // 100 becomes 50. A shadow passes its shifted rectangle and so still turns about the same
    // screen point. The tint is set on each copy because the texture may last have been used in
    // another colour.
    void copy(SDL_Texture* texture, render::RectF r, engine::Color colour, const render::DrawCommand& c) {
        if (!texture) return;
        SDL_SetTextureColorMod(texture, byte(colour.r), byte(colour.g), byte(colour.b));
        SDL_SetTextureAlphaMod(texture, byte(colour.a));
        const SDL_FRect dst{r.x, r.y, r.w, r.h};
        const SDL_FPoint pivot{c.pivot_px.x - r.x, c.pivot_px.y - r.y};
        SDL_RenderCopyExF(sdl_, texture, nullptr, &dst, c.angle_deg, &pivot, SDL_FLIP_NONE);
    }

    void draw_text(const render::DrawCommand& c) {
        SDL_Texture* texture = text(c);
        int w = 0, h = 0;
        if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return;
        copy(texture, {c.rect.x, c.rect.y, float(w), float(h)}, c.color, c);
    }

    void image(const render::DrawCommand& c) {
        SDL_Texture* texture = picture_;
        if (c.source == render::ImageSource::Rounded)
            texture = rounded(int(c.rect.w), int(c.rect.h), int(c.radius_px));
        // The shadow is the same texture moved down, copied first so that the picture covers it.
        if (c.shadow_px > 0)
            copy(texture, {c.rect.x, c.rect.y + c.shadow_px, c.rect.w, c.rect.h}, c.shadow_color, c);
        // A plain fill cannot be rotated, so a turned solid goes on to the textured copy of the
        // white square.
        if (c.source == render::ImageSource::Solid && c.angle_deg == 0) {
            SDL_SetRenderDrawColor(sdl_, byte(c.color.r), byte(c.color.g), byte(c.color.b), byte(c.color.a));
            const SDL_FRect dst{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
            SDL_RenderFillRectF(sdl_, &dst);
            return;
        }
        copy(texture, c.rect, c.color, c);
    }

    SDL_Texture* rounded(int w, int h, int r) {
        w = std::max(w, 1), h = std::max(h, 1);
        SDL_Texture*& texture = textures_[std::make_tuple(w, h, r, std::string())];
        if (texture) return texture;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The pixel centre is clamped to the rectangle inset by r, and its distance from
                // there decides the cover. For 40x40 and r = 10, pixel (2, 3) lies 9.92 from (10,
                // 10), so its cover is 0.58 and its alpha 146; pixel (0, 0) lies 13.4 away and
                // stays clear.
                const float cx = std::clamp(x + 0.5f, float(r), float(w - r)),
                            cy = std::clamp(y + 0.5f, float(r), float(h - r));
                const float cover =
                    std::clamp(r - std::hypot(x + 0.5f - cx, y + 0.5f - cy) + 0.5f, 0.0f, 1.0f);
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = Uint32(cover * 255) << 24 | 0xFFFFFF;
            }
        texture = SDL_CreateTextureFromSurface(sdl_, s);
        SDL_FreeSurface(s);
        return texture;
    }

    SDL_Texture* text(const render::DrawCommand& c) {
        if (c.text.empty()) return nullptr;
        const int px = std::clamp(int(c.font_px), 6, 400);
        // The -1 sits where rounded() puts its radius, which keeps the two kinds of key apart. The
        // wrap width counts only for wrapped text. A failed attempt leaves null in the map, so the
        // next frame tries again.
        SDL_Texture*& texture =
            textures_[std::make_tuple(px, c.wrap ? int(c.rect.w) : 0, -1, std::string(c.text))];
        if (texture) return texture;
        TTF_Font*& font = fonts_[px];
        if (!font) font = TTF_OpenFont(font_path_.c_str(), px);
        if (!font) return nullptr;
        const std::string copy(c.text);
        SDL_Surface* s = c.wrap ? TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), {255, 255, 255, 255},
                                                                 Uint32(c.rect.w))
                                : TTF_RenderUTF8_Blended(font, copy.c_str(), {255, 255, 255, 255});
        if (!s) return nullptr;
        texture = SDL_CreateTextureFromSurface(sdl_, s);
        SDL_FreeSurface(s);
        return texture;
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* picture_ = nullptr;
    std::string font_path_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::tuple<int, int, int, std::string>, SDL_Texture*> textures_;
};

}  // namespace bench
