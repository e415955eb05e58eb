#pragma once

#include <SDL.h>

namespace engine {
class Log;
}

namespace render {

class LayerCache;

/// The full-screen texture that holds the frame's static commands (LayerCache chooses
/// them), made again when the screen's size changes.
class LayerTexture {
public:
    LayerTexture(SDL_Renderer* sdl, engine::Log& log, bool supported)
        : sdl_(sdl), log_(log), supported_(supported) {}
    ~LayerTexture();
    LayerTexture(const LayerTexture&) = delete;
    LayerTexture& operator=(const LayerTexture&) = delete;

    /// The texture at the screen's size; null when the renderer can draw into none (logged
    /// once making one fails). A new texture holds nothing, so the cache forgets what it held.
    SDL_Texture* at_size(int width, int height, LayerCache& cache);
    SDL_Texture* texture() const { return texture_; }

private:
    SDL_Renderer* sdl_;
    engine::Log& log_;
    bool supported_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace render
