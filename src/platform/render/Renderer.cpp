#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <optional>

#include "platform/engine/Math.h"
#include "platform/render/DrawCost.h"
#include "platform/render/DrawList.h"
#include "platform/render/FontCache.h"
#include "platform/render/FrameDrawer.h"
#include "platform/render/GpuDevice.h"
#include "platform/render/NineSlice.h"
#include "platform/render/PixelScale.h"
#include "platform/render/TextPlacer.h"
#include "platform/render/TextureCache.h"
#include "platform/services/Log.h"

namespace render {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord), "Vertex must match SDL_Vertex");

namespace {

// Whether the renderer is OpenGL over a driver that rasterizes on the CPU (Mesa's
// llvmpipe or softpipe, what a laptop without a working GPU driver gets), unless the
// person chose the render driver (SDL_RENDER_DRIVER). Such a driver shades each textured
// pixel several times slower than SDL's own software renderer blits it, so a full-screen
// frame of panels and texts costs it two to three times as much CPU.
bool rasterizes_on_the_cpu(SDL_Renderer* sdl, engine::Log& log) {
#ifdef __EMSCRIPTEN__
    (void)sdl;
    (void)log;
    return false;
#else
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    SDL_RendererInfo info{};
    if ((chosen && *chosen) || SDL_GetRendererInfo(sdl, &info) != 0 ||
        std::string_view(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
    const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string driver(reinterpret_cast<const char*>(name));
    const bool on_cpu = driver.find("llvmpipe") != std::string::npos ||
                        driver.find("softpipe") != std::string::npos ||
                        driver.find("Software Rasterizer") != std::string::npos;
    if (on_cpu)
        log.line("render: the OpenGL driver \"" + driver +
                 "\" draws on the CPU; drawing with SDL's software renderer instead, which is faster there");
    return on_cpu;
#endif
}

// Whether a window should skip the OpenGL renderer at once: nobody chose the render driver
// and the machine has no GPU device, so OpenGL could only be llvmpipe (see above).
bool no_gpu_to_draw_with(engine::Log& log) {
#ifdef __EMSCRIPTEN__
    (void)log;
    return false;
#else
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if ((chosen && *chosen) || has_gpu_device()) return false;
    log.line(
        "render: no GPU device on this machine, so OpenGL would draw on the CPU; "
        "drawing with SDL's software renderer instead, which is faster there");
    return true;
#endif
}

// CPU time of the whole process, every thread counted, in milliseconds.
double process_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

}  // namespace

// What SDL gave: the window or the offscreen picture, and the renderer drawing into it.
// Let go after every texture and font made with them.
struct SdlOutput {
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;  // headless only
    SDL_Renderer* sdl = nullptr;

    SdlOutput() = default;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;
    ~SdlOutput() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (target) SDL_FreeSurface(target);
        if (window) SDL_DestroyWindow(window);
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
    }
};

// The window and its sizes; the fonts, the textures, the text placement and the frame
// drawing are parts of their own, made once SDL's renderer is.
struct Renderer::Impl {
    SdlOutput output;  // first, so that it is destroyed last
    engine::Log* log = nullptr;
    bool headless = false;
    int width = 0, height = 0;  // drawn pixels
    engine::Vec2 layout{};      // points
    float ratio = 1;            // pixels per point
    float headless_ratio = 1;
    DrawList in_pixels;  // the frame's list scaled to pixels, kept for its capacity
    FontCache fonts;
    std::optional<TextureCache> textures;
    std::optional<TextPlacer> texts;
    std::optional<FrameDrawer> frames;

    explicit Impl(engine::Log& log) : log(&log), fonts(log) {}

    /// Empty when saved, else why not (also logged).
    std::string save(const std::filesystem::path& path) {
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        bool saved = false;
        if (shot) {
            std::error_code ignored;
            if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
            saved = SDL_RenderReadPixels(output.sdl, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                         shot->pitch) == 0 &&
                    IMG_SavePNG(shot, path.string().c_str()) == 0;
            SDL_FreeSurface(shot);
        }
        if (saved) return {};
        std::string error = SDL_GetError();
        if (error.empty()) error = "unknown error";
        log->line("render: cannot save the screenshot " + path.string() + " (" + error + ")");
        return error;
    }
};

namespace {

// Opens the offscreen picture or the window and the renderer drawing into it.
bool open_output(const RendererSettings& settings, float headless_ratio, SdlOutput& output,
                 engine::Log& log) {
    if (settings.headless) {
        output.target = SDL_CreateRGBSurfaceWithFormat(0, int(std::lround(settings.width * headless_ratio)),
                                                       int(std::lround(settings.height * headless_ratio)), 32,
                                                       kFastFormat);
        if (output.target) output.sdl = SDL_CreateSoftwareRenderer(output.target);
    } else {
        output.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, settings.width, settings.height,
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (output.window) {
            Uint32 flags = SDL_RENDERER_ACCELERATED | (settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            if (!no_gpu_to_draw_with(log)) output.sdl = SDL_CreateRenderer(output.window, -1, flags);
            if (output.sdl && rasterizes_on_the_cpu(output.sdl, log)) {
                SDL_DestroyRenderer(output.sdl);
                output.sdl = nullptr;
            }
            if (!output.sdl) {
                // No GPU renderer: present the software picture straight to the window, not
                // through a GL texture (what just failed, or a slow software GL at best).
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                output.sdl = SDL_CreateRenderer(output.window, -1, SDL_RENDERER_SOFTWARE);
            }
        }
    }
    if (output.sdl) return true;
    log.line(std::string("render: cannot create the renderer (") + SDL_GetError() + ")");
    return false;
}

// What the renderer SDL made can do and costs.
FrameDrawerSettings drawing_settings(SDL_Renderer* sdl, const RendererSettings& settings) {
    FrameDrawerSettings drawing;
    drawing.reuse_layers = settings.reuse_layers;
    SDL_RendererInfo info{};
    drawing.layer_targets =
        SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    if (std::string_view(info.name) == "software") {
        drawing.costs = DrawCosts::software();
        drawing.sized_pictures = settings.sized_pictures;
    }
#ifndef __EMSCRIPTEN__
    // In a browser the GPU does the work, which the process's CPU time does not show.
    drawing.measure_layers = std::string_view(info.name) != "software";
#endif
    return drawing;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::create(const RendererSettings& settings, engine::Log& log) {
    auto impl = std::make_unique<Impl>(log);
    impl->headless = settings.headless;
    impl->headless_ratio = settings.headless && settings.pixel_ratio > 0 ? settings.pixel_ratio : 1;
    if (settings.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!settings.headless) {
            log.line(std::string("render: cannot start SDL video (") + SDL_GetError() + ")");
            return nullptr;
        }
        // The offscreen renderer needs no video driver; only the event queue is missing.
        log.line(std::string("render: no SDL video driver (") + SDL_GetError() +
                 "); drawing offscreen anyway");
    }
    if (!open_output(settings, impl->headless_ratio, impl->output, log)) return nullptr;
    SDL_Renderer* sdl = impl->output.sdl;
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    const FrameDrawerSettings drawing = drawing_settings(sdl, settings);
    if (TTF_Init() != 0)
        log.line(std::string("render: SDL_ttf failed (") + TTF_GetError() + "); texts are not drawn");
    IMG_Init(IMG_INIT_PNG);
    impl->fonts.find_files();
    impl->textures.emplace(sdl, impl->fonts, log);
    impl->texts.emplace(*impl->textures);
    impl->frames.emplace(sdl, *impl->textures, *impl->texts, log, drawing);
    auto renderer = std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
    renderer->refresh_size();
    const Impl& made = *renderer->impl_;
    log.line("render: " + std::to_string(int(made.layout.x)) + "x" + std::to_string(int(made.layout.y)) +
             " points drawn at " + std::to_string(made.width) + "x" + std::to_string(made.height) +
             " pixels");
    return renderer;
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

engine::Vec2 Renderer::size() const {
    return impl_->layout;
}
float Renderer::pixel_ratio() const {
    return impl_->ratio;
}
bool Renderer::headless() const {
    return impl_->headless;
}
std::size_t Renderer::cached_textures() const {
    return impl_->textures->size();
}

bool Renderer::set_full_screen(bool full) {
    SDL_Window* window = impl_->output.window;
    if (!window) return false;
    if (SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        impl_->log->line(std::string("render: cannot ") + (full ? "enter" : "leave") + " full screen (" +
                         SDL_GetError() + ")");
        return false;
    }
    refresh_size();
    return true;
}

bool Renderer::full_screen() const {
    SDL_Window* window = impl_->output.window;
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

const Renderer::FrameStats& Renderer::last_frame() const {
    return impl_->frames->stats();
}

void Renderer::refresh_size() {
    Impl& r = *impl_;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r.output.sdl, &w, &h) != 0 || w <= 0 || h <= 0) return;
    r.width = w;
    r.height = h;
    int points_w = 0, points_h = 0;
    if (r.output.window) SDL_GetWindowSize(r.output.window, &points_w, &points_h);
    if (points_w > 0 && points_h > 0) {
        r.layout = {float(points_w), float(points_h)};
        r.ratio = float(w) / float(points_w);
    } else {
        r.ratio = r.headless_ratio;
        r.layout = {float(w) / r.ratio, float(h) / r.ratio};
    }
}

std::string Renderer::render(const DrawList& list, engine::Color background,
                             const std::filesystem::path* screenshot) {
    Impl& r = *impl_;
    r.textures->next_frame();
    const double begin = process_cpu_ms();
    const DrawList* drawn = &list;
    if (r.ratio != 1) {
        scale_to_pixels(list, r.ratio, r.in_pixels);
        drawn = &r.in_pixels;
    }
    r.frames->draw_frame(*drawn, to_rgba8(background), r.width, r.height);
    std::string screenshot_error;
    if (screenshot) screenshot_error = r.save(*screenshot);
    SDL_RenderPresent(r.output.sdl);
    // A driver rasterizing on threads of its own has finished the frame once it is presented.
    if (r.frames->measures_layers() && !screenshot) r.frames->measured(process_cpu_ms() - begin);
    r.textures->evict_unused();
    return screenshot_error;
}

Renderer::TextPlacement Renderer::place_text(const DrawCommand& command) {
    const float k = impl_->ratio;
    const auto placed = impl_->texts->place(command_in_pixels(command, k));
    return {{placed.box.x / k, placed.box.y / k, placed.box.w / k, placed.box.h / k},
            float(placed.px) * placed.fit / k};
}

engine::Vec2 Renderer::measure_text(const std::string& text, float font_px, bool bold) {
    const float k = impl_->ratio;
    TTF_Font* f = impl_->fonts.font(std::clamp(int(std::lround(font_px * k)), 6, 400), bold);
    int w = 0, h = 0;
    if (f) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return {float(w) / k, float(h) / k};
}

}  // namespace render
