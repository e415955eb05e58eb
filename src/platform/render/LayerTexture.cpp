/*
 * Keeps one texture of the frame's size that can be drawn into, made when first asked for and
 * replaced when the size changes. A new texture holds nothing yet, so the cache is told to forget,
 * which makes the caller redraw the static commands before copying it.
 */
#include "platform/render/LayerTexture.h"

#include <string>

#include "platform/render/LayerCache.h"
#include "platform/render/TextureCache.h"
#include "platform/services/Log.h"

namespace render {

LayerTexture::~LayerTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

SDL_Texture* LayerTexture::at_size(int width, int height, LayerCache& cache) {
    if (!supported_) return nullptr;
    if (texture_ && (width_ != width || height_ != height)) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (!texture_) {
        cache.forget();
        texture_ = SDL_CreateTexture(sdl_, kFastFormat, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!texture_) {
            // One failure is final: later calls return null at once, and the log gets a single
            // line.
            supported_ = false;
            log_.line(std::string("render: cannot make the layer texture (") + SDL_GetError() +
                      "); every frame is drawn in full");
            return nullptr;
        }
        // The layer is a complete, opaque frame, so its copy overwrites the pixels without
        // blending.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        width_ = width;
        height_ = height;
    }
    return texture_;
}

}  // namespace render
