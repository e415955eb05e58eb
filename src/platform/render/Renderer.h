#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/DrawList.h"

namespace engine {
class Log;
}

namespace render {

class DrawList;

struct RendererSettings {
    int width = 1280;  ///< layout area in points (window size, or the offscreen picture's)
    int height = 800;
    /// Headless only: pixels per point of the offscreen picture, as a high-density screen
    /// has (a window reads its own from the platform).
    float pixel_ratio = 1;
    bool headless = false;  ///< no window: an offscreen picture drawn by the software renderer
    bool vsync = true;
    /// Copy unchanged commands from a layer texture where that costs less than drawing
    /// them; off, every command is drawn every frame (the pictures must be the same).
    bool reuse_layers = true;
    /// With SDL's software renderer, copy pictures drawn at a steady size from copies made at
    /// that size; off, every picture is scaled as it is copied (the pictures must look the same).
    bool sized_pictures = true;
    std::string title = "Oyun Laboratuvarı";
};

/// Draws DrawLists with SDL: into a resizable window (at the screen's pixel density), or headless into an
/// offscreen surface with SDL's software renderer, which shows exactly what the window would. Keeps the
/// textures it makes (text, rounded rectangles, PNG files, pixel sources) cached.
class Renderer {
public:
    /// Opens the window or the offscreen picture; null (logged) when SDL cannot.
    static std::unique_ptr<Renderer> create(const RendererSettings& settings, engine::Log& log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Layout area in points (the window's size; CSS pixels in a browser). The game lays
    /// out and reads touches in these; the frame is drawn at pixel_ratio() pixels per point.
    engine::Vec2 size() const;
    /// Drawn pixels per layout point: 1 on most desktops, 2 or 3 on a tablet or a phone.
    float pixel_ratio() const;
    bool headless() const;
    /// Reads the size again after the window was resized.
    void refresh_size();
    /// Fills the screen with the window (at the desktop's resolution) or gives it back its
    /// frame; false, logged, when the platform refuses. Nothing to do headless.
    bool set_full_screen(bool full);
    bool full_screen() const;

    /// Clears to `background`, draws the list, saves the picture when `screenshot` is
    /// set (PNG; failures logged), then presents. Returns why the picture could not be
    /// saved, empty when it was (or none was asked for).
    std::string render(const DrawList& list, engine::Color background,
                       const std::filesystem::path* screenshot = nullptr);

    /// Size in pixels of a text drawn at font_px on one line.
    engine::Vec2 measure_text(const std::string& text, float font_px, bool bold);

    /// Where a text command lands: its box on screen and the font size, in pixels, that it
    /// is drawn at once a line too long for its rectangle is shrunk to fit.
    struct TextPlacement {
        RectF box;
        float drawn_px = 0;
    };
    TextPlacement place_text(const DrawCommand& command);

    /// Number of cached textures (for tests and the benchmark).
    std::size_t cached_textures() const;

    /// What the last frame drew (for tests and the benchmark).
    struct FrameStats {
        std::size_t drawn = 0;            ///< commands rasterized this frame
        std::size_t hidden = 0;           ///< commands skipped: hidden by later opaque panels or off screen
        std::size_t from_layer = 0;       ///< unchanged commands copied from the layer texture
        std::uint64_t layer_redraws = 0;  ///< times the layer texture was redrawn so far
        double static_screens = 0;        ///< unchanged commands' area, in screenfuls
        std::uint64_t sized_copies = 0;   ///< pictures copied at their drawn size so far
    };
    const FrameStats& last_frame() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// Path of the UI font (DejaVu Sans, regular or bold), or "" when none is installed.
std::string find_font(bool bold);

}  // namespace render
