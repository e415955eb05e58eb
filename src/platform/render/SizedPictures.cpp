#include "platform/render/SizedPictures.h"

#include "platform/render/TextureCache.h"

namespace render {

namespace {

// A copy no frame drew for this long (2 s at 60 frames a second) is let go.
constexpr std::uint64_t kUnusedFrames = 120;

bool same(SDL_Point a, SDL_Point b) {
    return a.x == b.x && a.y == b.y;
}

bool untinted(Rgba8 tint) {
    return tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
}

std::string key_of(std::string_view file, Rgba8 tint) {
    std::string key(file);
    if (!untinted(tint)) {
        key += "#tint:";
        key += std::to_string(tint.r) + ',' + std::to_string(tint.g) + ',' + std::to_string(tint.b) + ',' +
               std::to_string(tint.a);
    }
    return key;
}

}  // namespace

SizedPictures::~SizedPictures() {
    for (auto& [key, sized] : copies_)
        if (sized.texture) SDL_DestroyTexture(sized.texture);
}

void SizedPictures::next_frame() {
    ++frame_;
    for (auto it = copies_.begin(); it != copies_.end();) {
        if (it->second.used_in + kUnusedFrames < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = copies_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* SizedPictures::picture(std::string_view file, const CachedTexture& source, SDL_Point size,
                                    Rgba8 tint) {
    if (size.x <= 0 || size.y <= 0) return nullptr;
    Sized& entry = copies_[key_of(file, tint)];
    if (entry.asked_in != frame_) {
        entry.before = entry.asked_in + 1 == frame_ && !entry.several ? entry.asked : SDL_Point{0, 0};
        entry.asked = size;
        entry.asked_in = frame_;
        entry.several = false;
    } else if (!same(entry.asked, size)) {
        entry.several = true;  // drawn at two sizes in one frame: neither is steady
    }
    entry.used_in = frame_;
    // The copy at this size, or null where making it failed (not tried again every frame).
    if (same(entry.size, size)) return entry.texture;
    if (!same(entry.before, size) || entry.several) return nullptr;
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = make(source, size, tint);
    entry.size = size;
    return entry.texture;
}

// Draws the source into a texture of the size with blending off, as SDL scales a picture
// into its intermediate surface: nearest pixels, alpha copied, modulated by the tint as the
// blit of a tinted picture would modulate each pixel.
SDL_Texture* SizedPictures::make(const CachedTexture& source, SDL_Point size, Rgba8 tint) {
    SDL_Texture* texture = SDL_CreateTexture(sdl_, kFastFormat, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    if (!texture) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(sdl_);  // the layer texture, while it is redrawn
    bool made = SDL_SetRenderTarget(sdl_, texture) == 0;
    if (made) {
        SDL_SetTextureBlendMode(source.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(source.texture, tint.a);
        made = SDL_RenderCopy(sdl_, source.texture, nullptr, nullptr) == 0;
        SDL_SetTextureBlendMode(source.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderTarget(sdl_, target);
    if (!made) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++made_;
    return texture;
}

}  // namespace render
