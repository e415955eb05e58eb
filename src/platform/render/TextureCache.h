#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/DrawList.h"

namespace engine {
class Log;
class PixelSource;
}  // namespace engine

namespace render {

class FontCache;

// SDL's software blitters have fast paths for ARGB8888 only (RGBA32 falls to the slowest
// generic one, twice as slow); the GL renderers take it natively too.
inline constexpr Uint32 kFastFormat = SDL_PIXELFORMAT_ARGB8888;

/// A texture made once and drawn while it is used.
struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t version = 0;  // pixel sources: the version uploaded
    std::uint64_t last_used = 0;
    bool keep = false;  // files and pixel sources stay; text and shapes are evicted when unused
};

/// The textures the frames draw: texts, rounded rectangles, PNG files and pixel sources,
/// each made once. Texts and shapes no frame has used for a while are let go once there
/// are many; files and pixel sources stay.
class TextureCache {
public:
    TextureCache(SDL_Renderer* sdl, FontCache& fonts, engine::Log& log)
        : sdl_(sdl), fonts_(fonts), log_(log) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// A new frame: what is used from now on counts as used in it.
    void next_frame() { ++frame_; }

    /// A text in white (the colour comes from the tint), on one line or wrapped at wrap_px.
    CachedTexture* text(std::string_view text, int px, bool bold, int wrap_px, HAlign align);
    /// A white rounded rectangle with soft edges.
    CachedTexture* rounded(int w, int h, int radius);
    /// A white disc of the radius, whose quarters are the corners of rounded panels.
    SDL_Texture* disc(int radius);
    /// A picture of the assets; logged, and null, when it cannot be loaded.
    CachedTexture* file(std::string_view file);
    /// The source's pixels, uploaded again whenever its version changes.
    CachedTexture* pixels(const engine::PixelSource& source);

    /// Lets go of texts and shapes unused for a while, once there are many.
    void evict_unused();
    std::size_t size() const { return textures_.size() + pixel_textures_.size(); }

private:
    CachedTexture* touch(CachedTexture& cached);
    CachedTexture* from_surface(const std::string& key, SDL_Surface* surface, bool keep);

    SDL_Renderer* sdl_;
    FontCache& fonts_;
    engine::Log& log_;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::string, CachedTexture> textures_;
    std::unordered_map<const engine::PixelSource*, CachedTexture> pixel_textures_;
};

}  // namespace render
