#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/NineSlice.h"

namespace render {

struct CachedTexture;

/// Picture files at the size and in the tint they are drawn, for SDL's software renderer.
/// There a picture copied at another size goes through the slowest of SDL's blitters
/// (scaling and blending each pixel at once, several times the cost of an unscaled copy),
/// and a tinted one (a card's darkened silhouette below it, its shadow) through a slow
/// modulating one: a row of moving cards cost three times a plain program's frame. A
/// picture asked for at the same size and tint in two frames running gets a copy at that
/// size, already tinted, made once with the renderer the way SDL itself scales a picture
/// that crosses the screen's edge (scaled without blending, then blended unscaled); turned
/// pictures too, as SDL scales a picture before turning it. A size or tint that changes
/// every frame (a card growing, a fade) is drawn as before, so that no texture is made per
/// frame. Each picture keeps one copy a tint; those no frame used for a while are let go.
class SizedPictures {
public:
    explicit SizedPictures(SDL_Renderer* sdl) : sdl_(sdl) {}
    ~SizedPictures();
    SizedPictures(const SizedPictures&) = delete;
    SizedPictures& operator=(const SizedPictures&) = delete;

    /// The size in pixels SDL's software renderer gives a copy to `rect` (it drops fractions).
    static SDL_Point drawn_size(const RectF& rect) { return {int(rect.w), int(rect.h)}; }

    /// A new frame: lets go of copies unused for a while.
    void next_frame();
    /// The picture `file` (loaded as `source`) at `size` in `tint`, to be drawn blended and
    /// untinted; null while that size and tint are not steady or the copy cannot be made
    /// (then it is drawn as before: scaled and tinted at the copy).
    SDL_Texture* picture(std::string_view file, const CachedTexture& source, SDL_Point size, Rgba8 tint);

    /// Copies made so far (for tests and benchmarks).
    std::uint64_t made() const { return made_; }

private:
    struct Sized {
        SDL_Texture* texture = nullptr;
        SDL_Point size{0, 0};
        SDL_Point asked{0, 0};   // the size asked for in the frame asked_in
        SDL_Point before{0, 0};  // the size asked for in the frame before that one, if just one
        bool several = false;    // asked_in saw more than one size
        std::uint64_t asked_in = 0;
        std::uint64_t used_in = 0;
    };

    SDL_Texture* make(const CachedTexture& source, SDL_Point size, Rgba8 tint);

    SDL_Renderer* sdl_;
    std::uint64_t frame_ = 1;
    std::uint64_t made_ = 0;
    std::unordered_map<std::string, Sized> copies_;
};

}  // namespace render
