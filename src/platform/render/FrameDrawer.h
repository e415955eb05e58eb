#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/render/DrawCost.h"
#include "platform/render/DrawList.h"
#include "platform/render/LayerCache.h"
#include "platform/render/LayerTexture.h"
#include "platform/render/LayerTrial.h"
#include "platform/render/NineSlice.h"
#include "platform/render/Occlusion.h"
#include "platform/render/Renderer.h"
#include "platform/render/SizedPictures.h"

namespace engine {
class Log;
}

namespace render {

class TextPlacer;
class TextureCache;
struct CachedTexture;

/// What the renderer it draws with can do and costs.
struct FrameDrawerSettings {
    DrawCosts costs = DrawCosts::gpu_driver();
    bool measure_layers = false;  ///< a GPU driver: the layer texture's worth is measured, not only estimated
    bool layer_targets = false;   ///< the renderer can draw into a texture
    bool reuse_layers = true;     ///< off: every command is drawn every frame
    bool sized_pictures = false;  ///< SDL's software renderer: steady pictures are copied at their drawn size
};

/// Draws a frame's list, in pixels, with SDL: what did not change comes from the layer
/// texture when that costs less than drawing it, the rest is drawn over it; commands that
/// change no pixel are skipped, and a screen-filling plain back becomes the clear.
class FrameDrawer {
public:
    FrameDrawer(SDL_Renderer* sdl, TextureCache& textures, TextPlacer& texts, engine::Log& log,
                const FrameDrawerSettings& settings);

    void draw_frame(const DrawList& list, Rgba8 background, int width, int height);
    /// The CPU time the frame just drawn took, for the trial of the layer texture's worth.
    void measured(double cpu_ms);
    bool measures_layers() const { return settings_.measure_layers; }
    const Renderer::FrameStats& stats() const { return stats_; }

private:
    // One command, drawn.
    void draw(const DrawList& list, const DrawCommand& c);
    void copy(SDL_Texture* texture, const SDL_Rect* from, const RectF& to, const DrawCommand& c);
    void draw_panel(const DrawCommand& c);
    void draw_image(const DrawCommand& c);
    bool draw_sized_picture(const DrawCommand& c, const CachedTexture& source);
    void draw_text(const DrawCommand& c);
    void draw_triangles(const DrawList& list, const DrawCommand& c);
    void clear(Rgba8 background);

    // Where a command may draw and where it paints opaque, for skipping hidden commands.
    CommandArea area_of(const DrawList& list, const DrawCommand& c);
    static CommandArea image_area(const DrawCommand& c);
    static PixelBox triangles_box(const DrawList& list, const DrawCommand& c);
    std::optional<std::size_t> screen_fill(const DrawList& list) const;
    std::vector<bool> hidden_commands(const DrawList& list, std::optional<std::size_t> base) const;
    PixelBox screen() const { return {0, 0, width_, height_}; }
    void load_waiting_pictures(const DrawList& list);

    bool redraw_layer(const DrawList& list, Rgba8 clear_colour);

    SDL_Renderer* sdl_;
    TextureCache& textures_;
    TextPlacer& texts_;
    FrameDrawerSettings settings_;
    int width_ = 0, height_ = 0;      // this frame's, in pixels
    std::vector<CommandArea> areas_;  // this frame's, kept for their capacity
    std::vector<double> costs_;       // this frame's, what each command costs drawn directly
    LayerCache layer_cache_;
    LayerTexture layer_;
    LayerTrial layer_trial_;
    SizedPictures sized_;
    bool last_layered_ = false, last_redrawn_ = false;
    Renderer::FrameStats stats_;
};

}  // namespace render
