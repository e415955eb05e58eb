/*
 * Builds SDL textures on first request and afterwards returns them from a map, under a string key
 * made from whatever shapes the pixels. A miss renders or loads a surface, which from_surface
 * turns into a texture and stores; hits and new entries both pass through touch, which stamps the
 * current frame. Pixel sources take a separate path, keyed by address and refreshed in place by
 * version. evict_unused compares those stamps with the frame counter, so next_frame must run once
 * a frame for ages to mean anything.
 */
#include "platform/render/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/render/FontCache.h"
#include "platform/render/PixelSource.h"
#include "platform/services/Assets.h"
#include "platform/services/Log.h"

namespace render {

namespace {

constexpr std::size_t kEvictAbove = 400;
// An entry last used in frame 10 may go from frame 131 on, since 10 + 120 must be below the
// current frame.
constexpr std::uint64_t kUnusedFrames = 120;

SDL_Color white() {
    return {255, 255, 255, 255};
}

// A white rounded rectangle with soft (anti-aliased) edges; the colour comes from the tint.
// Made in the format the renderers blit fastest, so that no conversion is needed.
SDL_Surface* make_rounded_surface(int w, int h, float radius) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFastFormat);
    if (!surface) return nullptr;
    // Keeps radius no greater than w - radius and h - radius, as std::clamp below needs its bounds
    // in order.
    radius = std::min(radius, std::min(w, h) / 2.0f);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * surface->pitch);
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The nearest point of the inner rectangle that the corner circles are centred on;
            // along straight edges only one axis differs.
            const float cx = std::clamp(px, radius, w - radius), cy = std::clamp(py, radius, h - radius);
            const float distance = std::hypot(px - cx, py - cy);
            // Coverage falls from 1 to 0 across one pixel around the edge. For a 20x20 shape of
            // radius 10, pixel (0, 10) lies 9.51 from the centre, giving 0.987 and alpha 252;
            // pixel (0, 0) lies 13.4 away and gets 0.
            const float coverage = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
            const auto alpha = static_cast<std::uint32_t>(coverage * 255.0f + 0.5f);
            row[x] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
    return surface;
}

// Converts the RGBA pixels into the texture's fast format while copying them in.
void upload_rgba(SDL_Texture* texture, const std::uint8_t* rgba, int w, int h) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, kFastFormat, pixels, pitch);
    SDL_UnlockTexture(texture);
}

}  // namespace

TextureCache::~TextureCache() {
    // These calls need the SDL renderer still alive, because destroying a renderer frees its
    // textures too.
    for (auto& [key, cached] : textures_)
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    for (auto& [key, cached] : pixel_textures_)
        if (cached.texture) SDL_DestroyTexture(cached.texture);
}

CachedTexture* TextureCache::touch(CachedTexture& cached) {
    cached.last_used = frame_;
    return cached.texture ? &cached : nullptr;
}

// Takes ownership of the surface and frees it. A null surface or failed texture is stored as well,
// so later requests for the key find the entry and get null without another attempt.
CachedTexture* TextureCache::from_surface(const std::string& key, SDL_Surface* surface, bool keep) {
    CachedTexture cached;
    cached.keep = keep;
    if (surface) {
        cached.texture = SDL_CreateTextureFromSurface(sdl_, surface);
        cached.w = surface->w;
        cached.h = surface->h;
        SDL_FreeSurface(surface);
        if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    }
    return touch(textures_[key] = cached);
}

CachedTexture* TextureCache::text(std::string_view text, int px, bool bold, int wrap_px, HAlign align) {
    std::string key = "t";
    key += bold ? 'b' : 'r';
    // The text goes last, so colons inside it cannot be mistaken for field separators. The first
    // letter keeps texts, shapes and files apart in the shared map.
    key += std::to_string(px) + ':' + std::to_string(wrap_px) + ':' + std::to_string(int(align)) + ':';
    key += text;
    if (auto it = textures_.find(key); it != textures_.end()) return touch(it->second);
    TTF_Font* f = fonts_.font(px, bold);
    if (!f) return nullptr;
    // A string_view need not end in a zero byte, which SDL_ttf expects.
    const std::string copy(text);
    SDL_Surface* surface = nullptr;
    if (wrap_px > 0) {
        // Alignment is a state of the font object, so it is set before each wrapped rendering.
        TTF_SetFontWrappedAlign(f, align == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_CENTER);
        surface = TTF_RenderUTF8_Blended_Wrapped(f, copy.c_str(), white(), static_cast<Uint32>(wrap_px));
    } else {
        surface = TTF_RenderUTF8_Blended(f, copy.c_str(), white());
    }
    return from_surface(key, surface, false);
}

CachedTexture* TextureCache::rounded(int w, int h, int radius) {
    const std::string key = "r" + std::to_string(w) + 'x' + std::to_string(h) + 'r' + std::to_string(radius);
    if (auto it = textures_.find(key); it != textures_.end()) return touch(it->second);
    return from_surface(key, make_rounded_surface(w, h, static_cast<float>(radius)), false);
}

SDL_Texture* TextureCache::disc(int radius) {
    CachedTexture* cached = rounded(2 * radius, 2 * radius, radius);
    return cached ? cached->texture : nullptr;
}

CachedTexture* TextureCache::file(std::string_view file) {
    std::string key = "f";
    key += file;
    if (auto it = textures_.find(key); it != textures_.end()) return touch(it->second);
    const auto path = engine::asset_path(file);
    SDL_Surface* surface = IMG_Load(path.string().c_str());
    if (!surface)
        log_.line("render: cannot load the picture " + path.string() + " (" + IMG_GetError() +
                  "); it is not drawn");
    // Stored even when loading failed, so the message is logged once per file.
    return from_surface(key, surface, true);
}

CachedTexture* TextureCache::pixels(const engine::PixelSource& source) {
    CachedTexture& cached = pixel_textures_[&source];
    cached.last_used = frame_;
    const std::uint8_t* rgba = source.rgba();
    // Without usable pixels, the last uploaded picture, if there is one, stays on show.
    if (!rgba || source.width() <= 0 || source.height() <= 0) return cached.texture ? &cached : nullptr;
    if (cached.texture && (cached.w != source.width() || cached.h != source.height())) {
        SDL_DestroyTexture(cached.texture);
        cached.texture = nullptr;
    }
    if (!cached.texture) {
        cached.texture = SDL_CreateTexture(sdl_, kFastFormat, SDL_TEXTUREACCESS_STREAMING, source.width(),
                                           source.height());
        if (!cached.texture) return nullptr;
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        cached.w = source.width();
        cached.h = source.height();
        // Any value different from the source's version makes the check below upload.
        cached.version = source.version() + 1;  // force the first upload
    }
    if (cached.version != source.version()) {
        upload_rgba(cached.texture, rgba, source.width(), source.height());
        cached.version = source.version();
    }
    return &cached;
}

void TextureCache::evict_unused() {
    // Kept files count towards this limit too, though the loop never removes them.
    if (textures_.size() <= kEvictAbove) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.keep && it->second.last_used + kUnusedFrames < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
