#pragma once

// The yardstick of the frame benchmarks: a plain SDL2 program drawing a comparable frame of
// its own, written as such a program would be: its pictures and texts made into textures
// once, then each frame cleared, every quad copied (turned where the scene's is), every
// text's texture copied, its triangles drawn, a changing picture updated, and presented.
// The frame is the scene's in kind and size only: as many textured quads of the same sizes,
// texts of the same font sizes and lengths, triangles of the same count, at the same
// resolution, standing and turned where the scene's stand in each frame (follow()): cards
// sliding in are drawn where they are, not where they waited off the screen.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace bench {

class PlainFrame {
public:
    /// The frame's items from a draw list of the scene (its kinds, sizes and places).
    PlainFrame(int width, int height, bool window, const render::DrawList& scene) {
        if (window) {
            window_ = SDL_CreateWindow("plain", 0, 0, width, height, 0);
            sdl_ = SDL_CreateRenderer(window_, -1, 0);
        } else {
            target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            sdl_ = SDL_CreateSoftwareRenderer(target_);
        }
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        TTF_Init();
        font_path_ = render::find_font(false);
        for (std::size_t i = 0; i < scene.commands.size(); ++i) {
            const std::size_t before = quads_.size();
            add(scene, scene.commands[i]);
            for (std::size_t q = before; q < quads_.size(); ++q) {
                quads_[q].command = int(i);
                quads_[q].shadow = q == before && quads_.size() - before == 2;
            }
        }
    }
    ~PlainFrame() {
        for (auto& [key, texture] : pictures_) SDL_DestroyTexture(texture);
        for (Quad& q : quads_)
            if (q.owned) SDL_DestroyTexture(q.texture);
        for (auto& [px, font] : fonts_) TTF_CloseFont(font);
        SDL_DestroyRenderer(sdl_);
        if (target_) SDL_FreeSurface(target_);
        if (window_) SDL_DestroyWindow(window_);
    }
    PlainFrame(const PlainFrame&) = delete;
    PlainFrame& operator=(const PlainFrame&) = delete;

    std::size_t quads() const { return quads_.size(); }

    /// Moves and turns the quads to where the scene's items are in this frame (a list of
    /// the same shape as the one the frame was made from); texts and triangles stay.
    void follow(const render::DrawList& scene) {
        for (Quad& q : quads_) {
            if (q.command < 0 || std::size_t(q.command) >= scene.commands.size()) continue;
            const render::DrawCommand& c = scene.commands[std::size_t(q.command)];
            if (c.kind != render::DrawCommand::Kind::Image) continue;
            q.place = {c.rect.x, c.rect.y + (q.shadow ? c.shadow_px : 0), c.rect.w, c.rect.h};
            q.angle = c.angle_deg;
        }
    }
    std::size_t triangles() const { return vertices_.size() / 3; }

    void draw() {
        SDL_SetRenderDrawColor(sdl_, 240, 240, 235, 255);
        SDL_RenderClear(sdl_);
        for (const Quad& q : quads_) {
            if (q.changing) update(q);
            if (q.first_vertex >= 0) {
                SDL_RenderGeometry(sdl_, nullptr, &vertices_[std::size_t(q.first_vertex)], q.vertex_count,
                                   nullptr, 0);
                continue;
            }
            SDL_SetTextureAlphaMod(q.texture, q.alpha);
            if (q.angle == 0)
                SDL_RenderCopyF(sdl_, q.texture, nullptr, &q.place);
            else
                SDL_RenderCopyExF(sdl_, q.texture, nullptr, &q.place, q.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(sdl_);
    }

private:
    struct Quad {
        SDL_Texture* texture = nullptr;
        SDL_FRect place{};
        double angle = 0;
        Uint8 alpha = 255;
        bool owned = false;     // a text's texture, or a changing picture
        bool changing = false;  // updated every frame, like a video's picture
        int first_vertex = -1;  // triangles instead of a texture
        int vertex_count = 0;
        int command = -1;     // the scene's command it stands for (pictures), for follow()
        bool shadow = false;  // the shadow below that command
    };

    static Uint8 byte(float f) { return render::to_byte(f); }

    void add(const render::DrawList& scene, const render::DrawCommand& c) {
        using Kind = render::DrawCommand::Kind;
        if (c.kind == Kind::Triangles) {
            Quad q;
            q.first_vertex = int(vertices_.size());
            q.vertex_count = int(c.count);
            for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
                const render::Vertex& v = scene.vertices[i];
                vertices_.push_back({{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
            }
            quads_.push_back(q);
            return;
        }
        const SDL_FRect place{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
        if (c.kind == Kind::Text) {
            if (SDL_Texture* texture = text(c)) {
                int w = 0, h = 0;
                SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
                quads_.push_back({texture,
                                  {place.x, place.y, float(w), float(h)},
                                  c.angle_deg,
                                  byte(c.color.a),
                                  true,
                                  false,
                                  -1,
                                  0});
            }
            return;
        }
        const bool translucent =
            c.source == render::ImageSource::Rounded || c.source == render::ImageSource::File;
        if (c.shadow_px > 0)
            quads_.push_back({picture(int(c.rect.w), int(c.rect.h), translucent),
                              {place.x, place.y + c.shadow_px, place.w, place.h},
                              0,
                              byte(c.shadow_color.a),
                              false,
                              false,
                              -1,
                              0});
        if (c.source == render::ImageSource::Pixels) {
            Quad q{SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     std::max(1, int(c.rect.w)), std::max(1, int(c.rect.h))),
                   place,
                   c.angle_deg,
                   255,
                   true,
                   true,
                   -1,
                   0};
            quads_.push_back(q);
            return;
        }
        quads_.push_back({picture(int(c.rect.w), int(c.rect.h), translucent), place, c.angle_deg,
                          byte(c.color.a), false, false, -1, 0});
    }

    /// A picture of this size made once: opaque, or with soft edges (alpha) like a PNG.
    SDL_Texture* picture(int w, int h, bool translucent) {
        w = std::max(w, 1), h = std::max(h, 1);
        SDL_Texture*& texture = pictures_[std::make_tuple(w, h, translucent)];
        if (texture) return texture;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool edge = translucent && (x < 2 || y < 2 || x >= w - 2 || y >= h - 2);
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    Uint32(edge ? 128 : 255) << 24 | Uint32((x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x80);
            }
        texture = SDL_CreateTextureFromSurface(sdl_, s);
        SDL_SetTextureBlendMode(texture, translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_FreeSurface(s);
        return texture;
    }

    SDL_Texture* text(const render::DrawCommand& c) {
        if (c.text.empty()) return nullptr;
        const int px = std::clamp(int(c.font_px), 6, 400);
        TTF_Font*& font = fonts_[px];
        if (!font) font = TTF_OpenFont(font_path_.c_str(), px);
        if (!font) return nullptr;
        const std::string copy(c.text);
        SDL_Surface* s = c.wrap ? TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), {40, 40, 40, 255},
                                                                 Uint32(std::max(1.0f, c.rect.w)))
                                : TTF_RenderUTF8_Blended(font, copy.c_str(), {40, 40, 40, 255});
        if (!s) return nullptr;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl_, s);
        SDL_FreeSurface(s);
        return texture;
    }

    void update(const Quad& q) {
        void* pixels = nullptr;
        int pitch = 0;
        int h = 0;
        SDL_QueryTexture(q.texture, nullptr, nullptr, nullptr, &h);
        if (SDL_LockTexture(q.texture, nullptr, &pixels, &pitch) != 0) return;
        std::fill_n(static_cast<Uint8*>(pixels), std::size_t(pitch) * std::size_t(h), Uint8(++frame_));
        SDL_UnlockTexture(q.texture);
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::string font_path_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::tuple<int, int, bool>, SDL_Texture*> pictures_;
    std::vector<Quad> quads_;
    std::vector<SDL_Vertex> vertices_;
    Uint8 frame_ = 0;
};

}  // namespace bench
