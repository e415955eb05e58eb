#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/DrawCost.h"
#include "platform/render/DrawList.h"
#include "platform/render/GpuDevice.h"
#include "platform/render/LayerCache.h"
#include "platform/render/LayerTrial.h"
#include "platform/render/NineSlice.h"
#include "platform/render/Occlusion.h"
#include "platform/render/PixelScale.h"
#include "platform/render/PixelSource.h"
#include "platform/services/Assets.h"
#include "platform/services/Log.h"

namespace render {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord), "Vertex must match SDL_Vertex");

std::string find_font(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    const std::filesystem::path candidates[] = {
        engine::asset_path(std::string("fonts/") + name),
        std::filesystem::path("/usr/share/fonts/truetype/dejavu") / name,
        std::filesystem::path("/usr/share/fonts/TTF") / name,
        std::filesystem::path("/usr/share/fonts/dejavu") / name,
    };
    for (const auto& path : candidates) {
        std::error_code error;
        if (std::filesystem::exists(path, error)) return path.string();
    }
    return {};
}

namespace {

struct Cached {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t version = 0;  // pixel sources: the version uploaded
    std::uint64_t last_used = 0;
    bool keep = false;  // files and pixel sources stay; text and shapes are evicted when unused
};

// SDL's software blitters have fast paths for ARGB8888 only (RGBA32 falls to the slowest
// generic one, twice as slow); the GL renderers take it natively too.
constexpr Uint32 kFastFormat = SDL_PIXELFORMAT_ARGB8888;

constexpr std::size_t kEvictAbove = 400;
// Opaque panels of at least this share of the screen (1/n) are tried as hiding what lies below.
constexpr long kLargeCoverShare = 50;
constexpr std::uint64_t kUnusedFrames = 120;

SDL_Color white() {
    return {255, 255, 255, 255};
}

void set_tint(SDL_Texture* texture, engine::Color c) {
    SDL_SetTextureColorMod(texture, to_byte(c.r), to_byte(c.g), to_byte(c.b));
    SDL_SetTextureAlphaMod(texture, to_byte(c.a));
}

// A white rounded rectangle with soft (anti-aliased) edges; the colour comes from the tint.
// Made in the format the renderers blit fastest, so that no conversion is needed.
SDL_Surface* make_rounded_surface(int w, int h, float radius) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFastFormat);
    if (!surface) return nullptr;
    radius = std::min(radius, std::min(w, h) / 2.0f);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * surface->pitch);
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float cx = std::clamp(px, radius, w - radius), cy = std::clamp(py, radius, h - radius);
            const float distance = std::hypot(px - cx, py - cy);
            const float coverage = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
            const auto alpha = static_cast<std::uint32_t>(coverage * 255.0f + 0.5f);
            row[x] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
    return surface;
}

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
    log.line("render: no GPU device on this machine, so OpenGL would draw on the CPU; "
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

struct Renderer::Impl {
    engine::Log* log = nullptr;
    bool headless = false;
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;  // headless only
    SDL_Renderer* sdl = nullptr;
    int width = 0, height = 0;  // drawn pixels
    engine::Vec2 layout{};      // points
    float ratio = 1;            // pixels per point
    float headless_ratio = 1;
    DrawList in_pixels;  // the frame's list scaled to pixels, kept for its capacity
    std::string font_path[2];
    std::string font_bytes[2];  // the open fonts read from these: they outlive the fonts
    std::map<int, TTF_Font*> fonts[2];
    bool font_missing_logged = false;
    std::unordered_map<std::string, Cached> textures;
    // A text that must not shrink but overflows its rectangle as the font really wraps it,
    // against what it was cut to: what it is shortened to, so the search runs once.
    std::unordered_map<std::string, std::string> shortened;
    std::unordered_map<const engine::PixelSource*, Cached> pixel_textures;
    std::uint64_t frame = 0;
    std::vector<CommandArea> areas;  // this frame's, kept for their capacity
    std::vector<double> costs;       // this frame's, what each command costs drawn directly
    DrawCosts draw_costs = DrawCosts::gpu_driver();
    LayerCache layer_cache;
    // On a GPU driver the layer texture's worth is measured, not only estimated.
    bool measure_layers = false;
    LayerTrial layer_trial;
    bool last_layered = false, last_redrawn = false;
    Renderer::FrameStats stats;
    SDL_Texture* layer = nullptr;
    int layer_w = 0, layer_h = 0;
    bool targets_supported = false;
    bool reuse_layers = true;

    ~Impl() {
        for (auto& [key, cached] : textures)
            if (cached.texture) SDL_DestroyTexture(cached.texture);
        for (auto& [key, cached] : pixel_textures)
            if (cached.texture) SDL_DestroyTexture(cached.texture);
        for (auto& sized : fonts)
            for (auto& [size, font] : sized) TTF_CloseFont(font);
        if (layer) SDL_DestroyTexture(layer);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (target) SDL_FreeSurface(target);
        if (window) SDL_DestroyWindow(window);
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
    }

    // The font file's bytes, read once; empty when it cannot be read.
    const std::string& font_file(bool bold) {
        std::string& bytes = font_bytes[bold ? 1 : 0];
        if (bytes.empty() && !font_path[bold ? 1 : 0].empty()) {
            std::ifstream in(font_path[bold ? 1 : 0], std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return bytes;
    }

    TTF_Font* font(int px, bool bold) {
        auto& sized = fonts[bold ? 1 : 0];
        if (auto it = sized.find(px); it != sized.end()) return it->second;
        const std::string& path = font_path[bold ? 1 : 0];
        const std::string& bytes = font_file(bold);
        // From memory: every size of a font opened from the file would read it again in
        // thousands of small reads.
        TTF_Font* opened = bytes.empty()
                               ? nullptr
                               : TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, px);
        if (!opened && !font_missing_logged) {
            font_missing_logged = true;
            log->line("render: cannot open the UI font \"" + path + "\" (" + TTF_GetError() +
                      "); texts are not drawn. Install fonts-dejavu-core.");
        }
        sized[px] = opened;
        return opened;
    }

    Cached* touch(Cached& cached) {
        cached.last_used = frame;
        return cached.texture ? &cached : nullptr;
    }

    Cached* from_surface(const std::string& key, SDL_Surface* surface, bool keep) {
        Cached cached;
        cached.keep = keep;
        if (surface) {
            cached.texture = SDL_CreateTextureFromSurface(sdl, surface);
            cached.w = surface->w;
            cached.h = surface->h;
            SDL_FreeSurface(surface);
            if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        }
        return touch(textures[key] = cached);
    }

    Cached* text_texture(std::string_view text, int px, bool bold, int wrap_px, HAlign align) {
        std::string key = "t";
        key += bold ? 'b' : 'r';
        key += std::to_string(px) + ':' + std::to_string(wrap_px) + ':' + std::to_string(int(align)) + ':';
        key += text;
        if (auto it = textures.find(key); it != textures.end()) return touch(it->second);
        TTF_Font* f = font(px, bold);
        if (!f) return nullptr;
        const std::string copy(text);
        SDL_Surface* surface = nullptr;
        if (wrap_px > 0) {
            TTF_SetFontWrappedAlign(f, align == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_CENTER);
            surface = TTF_RenderUTF8_Blended_Wrapped(f, copy.c_str(), white(), static_cast<Uint32>(wrap_px));
        } else {
            surface = TTF_RenderUTF8_Blended(f, copy.c_str(), white());
        }
        return from_surface(key, surface, false);
    }

    Cached* rounded_texture(int w, int h, int radius) {
        const std::string key =
            "r" + std::to_string(w) + 'x' + std::to_string(h) + 'r' + std::to_string(radius);
        if (auto it = textures.find(key); it != textures.end()) return touch(it->second);
        return from_surface(key, make_rounded_surface(w, h, static_cast<float>(radius)), false);
    }

    Cached* file_texture(std::string_view file) {
        std::string key = "f";
        key += file;
        if (auto it = textures.find(key); it != textures.end()) return touch(it->second);
        const auto path = engine::asset_path(file);
        SDL_Surface* surface = IMG_Load(path.string().c_str());
        if (!surface)
            log->line("render: cannot load the picture " + path.string() + " (" + IMG_GetError() +
                      "); it is not drawn");
        return from_surface(key, surface, true);
    }

    Cached* pixel_texture(const engine::PixelSource& source) {
        Cached& cached = pixel_textures[&source];
        cached.last_used = frame;
        const std::uint8_t* rgba = source.rgba();
        if (!rgba || source.width() <= 0 || source.height() <= 0) return cached.texture ? &cached : nullptr;
        if (cached.texture && (cached.w != source.width() || cached.h != source.height())) {
            SDL_DestroyTexture(cached.texture);
            cached.texture = nullptr;
        }
        if (!cached.texture) {
            cached.texture = SDL_CreateTexture(sdl, kFastFormat, SDL_TEXTUREACCESS_STREAMING, source.width(),
                                               source.height());
            if (!cached.texture) return nullptr;
            SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
            cached.w = source.width();
            cached.h = source.height();
            cached.version = source.version() + 1;  // force the first upload
        }
        if (cached.version != source.version()) {
            upload_rgba(cached.texture, rgba, source.width(), source.height());
            cached.version = source.version();
        }
        return &cached;
    }

    // Converts the RGBA pixels into the texture's fast format while copying them in.
    void upload_rgba(SDL_Texture* texture, const std::uint8_t* rgba, int w, int h) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, kFastFormat, pixels, pitch);
        SDL_UnlockTexture(texture);
    }

    void copy(SDL_Texture* texture, const SDL_Rect* from, const RectF& to, const DrawCommand& c) {
        set_tint(texture, c.color);
        const SDL_FRect dst{to.x, to.y, to.w, to.h};
        if (c.angle_deg == 0) {
            SDL_RenderCopyF(sdl, texture, from, &dst);
        } else {
            const SDL_FPoint centre{c.pivot_px.x - to.x, c.pivot_px.y - to.y};
            SDL_RenderCopyExF(sdl, texture, from, &dst, c.angle_deg, &centre, SDL_FLIP_NONE);
        }
    }

    // A white disc of the radius, whose quarters are the corners of rounded panels.
    SDL_Texture* disc_texture(int radius) {
        Cached* cached = rounded_texture(2 * radius, 2 * radius, radius);
        return cached ? cached->texture : nullptr;
    }

    // An unturned plain or rounded panel on whole pixels, and its shadow.
    void draw_panel(const DrawCommand& c) {
        const PixelBox box = snap(c.rect);
        const int r = c.source == ImageSource::Rounded ? fitting_radius(box, c.radius_px) : 0;
        SDL_Texture* disc = r > 0 ? disc_texture(r) : nullptr;
        const Rgba8 colour = to_rgba8(c.color);
        if (c.shadow_px > 0 && c.shadow_color.a > 0) {
            const int drop = int(std::lround(c.shadow_px));
            const PixelBox shadow{box.x0, box.y0 + drop, box.x1, box.y1 + drop};
            const Rgba8 shade = to_rgba8(c.shadow_color);
            if (colour.a == 255) {
                // The opaque panel hides its shadow but for the top corners and the strip below.
                const int top_end = std::max(shadow.y0, box.y0 + r);
                draw_rounded_rows(sdl, disc, r, shadow, shade, shadow.y0, top_end);
                draw_rounded_rows(sdl, disc, r, shadow, shade, std::max(top_end, box.y1 - r), shadow.y1);
            } else {
                draw_rounded_rows(sdl, disc, r, shadow, shade, shadow.y0, shadow.y1);
            }
        }
        draw_rounded_rows(sdl, disc, r, box, colour, box.y0, box.y1);
    }

    void draw_image(const DrawCommand& c) {
        if (c.rect.w <= 0 || c.rect.h <= 0 || c.color.a <= 0) return;
        const bool panel = c.source == ImageSource::Solid || c.source == ImageSource::Rounded;
        if (panel && c.angle_deg == 0) return draw_panel(c);
        Cached* cached = nullptr;
        switch (c.source) {
            case ImageSource::Solid:
                cached = rounded_texture(4, 4, 0);
                break;
            case ImageSource::Rounded:
                cached =
                    rounded_texture(std::max(1, int(std::lround(c.rect.w))),
                                    std::max(1, int(std::lround(c.rect.h))), int(std::lround(c.radius_px)));
                break;
            case ImageSource::File:
                cached = file_texture(c.file);
                break;
            case ImageSource::Pixels:
                if (c.pixels) cached = pixel_texture(*c.pixels);
                break;
        }
        if (!cached) return;
        if (c.shadow_px > 0) {
            DrawCommand shadow = c;
            shadow.rect.y += c.shadow_px;
            shadow.pivot_px.y += c.shadow_px;
            shadow.color = c.shadow_color;
            copy(cached->texture, nullptr, shadow.rect, shadow);
        }
        copy(cached->texture, nullptr, c.rect, c);
    }

    // Where a text lands: its texture (null for an empty text) and its box on screen.
    struct PlacedText {
        Cached* cached = nullptr;
        RectF box;
        int px = 0;
        float fit = 1;  // the shrink to fit the rectangle
    };

    bool overflows(const Cached* cached, const DrawCommand& c) const {
        constexpr float kRounding = 1;  // a pixel of the renderer's own rounding
        return cached && (cached->w > c.rect.w + kRounding || (c.wrap && cached->h > c.rect.h + kRounding));
    }

    // A text that may not shrink (a label cut with "…") is cut from estimated letter widths;
    // where the font's real widths or line breaks still overflow the rectangle, the text is
    // shortened further, a character at a time by halves, so it never runs out of its place.
    Cached* fitting_text_texture(const DrawCommand& c, int px, int wrap) {
        Cached* whole = text_texture(c.text, px, c.bold, wrap, c.h_align);
        if (c.shrink || !overflows(whole, c)) return whole;
        const std::string key = std::to_string(px) + ':' + std::to_string(int(c.rect.w)) + 'x' + std::to_string(int(c.rect.h)) +
                                (c.bold ? "b:" : "r:") + std::string(c.text);
        if (auto it = shortened.find(key); it != shortened.end())
            return text_texture(it->second, px, c.bold, wrap, c.h_align);
        std::string text(c.text);
        const std::string mark = "…";
        if (text.ends_with(mark)) text.resize(text.size() - mark.size());
        std::vector<std::size_t> starts;  // where each character begins
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
        std::size_t fits = 0, too_many = starts.size();
        while (too_many - fits > 1) {
            const std::size_t middle = (fits + too_many) / 2;
            const std::string candidate = text.substr(0, starts[middle]) + mark;
            (overflows(text_texture(candidate, px, c.bold, wrap, c.h_align), c) ? too_many : fits) = middle;
        }
        std::string chosen = text.substr(0, fits < starts.size() ? starts[fits] : text.size());
        while (!chosen.empty() && chosen.back() == ' ') chosen.pop_back();
        chosen += mark;
        if (shortened.size() > 256) shortened.clear();  // only texts that overflowed: few
        shortened[key] = chosen;
        return text_texture(chosen, px, c.bold, wrap, c.h_align);
    }

    PlacedText place_text(const DrawCommand& c) {
        const int px = std::clamp(int(std::lround(c.font_px)), 6, 400);
        const int wrap = c.wrap ? std::max(1, int(c.rect.w)) : 0;
        Cached* cached = c.text.empty() ? nullptr : fitting_text_texture(c, px, wrap);
        float w = cached ? float(cached->w) : 0, h = cached ? float(cached->h) : float(px) * 1.2f;
        float fit = 1;
        if (cached && c.shrink) {
            fit = std::min({1.0f, c.rect.w / w, c.wrap ? c.rect.h / h : 1.0f});
            w *= fit;
            h *= fit;
        }
        const float x = c.h_align == HAlign::Left    ? c.rect.x
                        : c.h_align == HAlign::Right ? c.rect.x + c.rect.w - w
                                                     : c.rect.x + (c.rect.w - w) / 2;
        const float y = c.v_align == VAlign::Top      ? c.rect.y
                        : c.v_align == VAlign::Bottom ? c.rect.y + c.rect.h - h
                                                      : c.rect.y + (c.rect.h - h) / 2;
        return {cached, {x, y, w, h}, px, fit};
    }

    static RectF caret_box(const DrawCommand& c, const PlacedText& placed) {
        const float caret_h = float(placed.px) * 1.1f;
        return {placed.box.x + placed.box.w + 2, c.rect.y + (c.rect.h - caret_h) / 2,
                std::max(2.0f, placed.px / 14.0f), caret_h};
    }

    void draw_text(const DrawCommand& c) {
        if (c.text.empty() && !c.caret) return;
        const PlacedText placed = place_text(c);
        if (placed.cached) copy(placed.cached->texture, nullptr, placed.box, c);
        if (c.caret) {
            SDL_SetRenderDrawColor(sdl, to_byte(c.color.r), to_byte(c.color.g), to_byte(c.color.b), 255);
            const RectF caret = caret_box(c, placed);
            const SDL_FRect rect{caret.x, caret.y, caret.w, caret.h};
            SDL_RenderFillRectF(sdl, &rect);
        }
    }

    // Where a command may draw and where it paints opaque, for skipping hidden commands.
    CommandArea area_of(const DrawList& list, const DrawCommand& c) {
        CommandArea area;
        switch (c.kind) {
            case DrawCommand::Kind::Triangles:
                area.extent = triangles_box(list, c);
                break;
            case DrawCommand::Kind::Text: {
                if (c.text.empty() && !c.caret) break;
                const PlacedText placed = place_text(c);
                area.extent =
                    c.angle_deg == 0 ? outer_box(placed.box) : turned_outer_box(placed.box, c.pivot_px);
                if (c.caret) area.extent = merged(area.extent, outer_box(caret_box(c, placed)));
                break;
            }
            case DrawCommand::Kind::Image:
                area = image_area(c);
                break;
        }
        return area;
    }

    static CommandArea image_area(const DrawCommand& c) {
        CommandArea area;
        if (c.rect.w <= 0 || c.rect.h <= 0 || c.color.a <= 0) return area;
        const bool panel = c.source == ImageSource::Solid || c.source == ImageSource::Rounded;
        RectF shadow = c.rect;
        shadow.y += c.shadow_px;
        if (c.angle_deg != 0) {
            area.extent = turned_outer_box(c.rect, c.pivot_px);
            if (c.shadow_px > 0)
                area.extent =
                    merged(area.extent, turned_outer_box(shadow, {c.pivot_px.x, c.pivot_px.y + c.shadow_px}));
            return area;
        }
        area.extent = outer_box(c.rect);
        if (c.shadow_px > 0) area.extent = merged(area.extent, outer_box(shadow));
        if (panel && to_byte(c.color.a) == 255) {
            const PixelBox box = snap(c.rect);
            const int r = c.source == ImageSource::Rounded ? fitting_radius(box, c.radius_px) : 0;
            area.cover = {box.x0, box.y0 + r, box.x1, box.y1 - r};
        }
        return area;
    }

    static PixelBox triangles_box(const DrawList& list, const DrawCommand& c) {
        if (c.count == 0) return {};
        float x0 = list.vertices[c.first].x, x1 = x0, y0 = list.vertices[c.first].y, y1 = y0;
        for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
            x0 = std::min(x0, list.vertices[i].x);
            x1 = std::max(x1, list.vertices[i].x);
            y0 = std::min(y0, list.vertices[i].y);
            y1 = std::max(y1, list.vertices[i].y);
        }
        return outer_box({x0, y0, x1 - x0, y1 - y0});
    }

    void draw(const DrawList& list, const DrawCommand& c) {
        switch (c.kind) {
            case DrawCommand::Kind::Triangles:
                draw_triangles(list, c);
                break;
            case DrawCommand::Kind::Image:
                draw_image(c);
                break;
            case DrawCommand::Kind::Text:
                draw_text(c);
                break;
        }
    }

    void draw_triangles(const DrawList& list, const DrawCommand& c) {
        if (c.count == 0) return;
        SDL_Texture* texture = nullptr;
        if (!c.file.empty())
            if (Cached* cached = file_texture(c.file)) texture = cached->texture;
        // Opaque untextured triangles replace the pixels: without blending, SDL's software
        // renderer fills them in place instead of blending a copy of each one's bounding box.
        const auto* first = list.vertices.data() + c.first;
        const bool opaque =
            !texture && std::all_of(first, first + c.count, [](const Vertex& v) { return v.a == 255; });
        if (opaque) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(sdl, texture, reinterpret_cast<const SDL_Vertex*>(first),
                           static_cast<int>(c.count), nullptr, 0);
        if (opaque) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    }

    void clear(Rgba8 background) {
        SDL_SetRenderDrawColor(sdl, background.r, background.g, background.b, 255);
        SDL_RenderClear(sdl);
    }

    // The full-screen texture holding the static commands; null when the renderer has none.
    SDL_Texture* layer_texture() {
        if (!targets_supported) return nullptr;
        if (layer && (layer_w != width || layer_h != height)) {
            SDL_DestroyTexture(layer);
            layer = nullptr;
        }
        if (!layer) {
            layer_cache.forget();
            layer = SDL_CreateTexture(sdl, kFastFormat, SDL_TEXTUREACCESS_TARGET, width, height);
            if (!layer) {
                targets_supported = false;
                log->line(std::string("render: cannot make the layer texture (") + SDL_GetError() +
                          "); every frame is drawn in full");
                return nullptr;
            }
            SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
            layer_w = width;
            layer_h = height;
        }
        return layer;
    }

    bool redraw_layer(const DrawList& list, Rgba8 clear_colour) {
        if (SDL_SetRenderTarget(sdl, layer) != 0) return false;
        clear(clear_colour);
        for (std::size_t i : layer_cache.static_commands()) draw(list, list.commands[i]);
        SDL_SetRenderTarget(sdl, nullptr);
        layer_cache.redrawn();
        return true;
    }

    PixelBox screen() const { return {0, 0, width, height}; }

    // The last unturned opaque plain rectangle over the whole screen (a page's back, the
    // sky): it hides everything before it, and clearing to its colour writes the same
    // pixels at next to no cost, where a fill costs a GPU driver on the CPU a screenful of
    // shading.
    std::optional<std::size_t> screen_fill(const DrawList& list) const {
        for (std::size_t i = list.commands.size(); i-- > 0;) {
            const DrawCommand& c = list.commands[i];
            if (c.kind != DrawCommand::Kind::Image || c.source != ImageSource::Solid || c.angle_deg != 0 ||
                to_byte(c.color.a) != 255)
                continue;
            const PixelBox box = snap(c.rect);
            if (box.x0 <= 0 && box.y0 <= 0 && box.x1 >= width && box.y1 >= height) return i;
        }
        return std::nullopt;
    }

    // Commands that would change no pixel: hidden by a later opaque panel, before the
    // screen-filling one, or wholly outside the screen.
    std::vector<bool> hidden_commands(const DrawList& list, std::optional<std::size_t> base) const {
        std::vector<bool> hidden = hidden_by_later_covers(areas, long(width) * height / kLargeCoverShare);
        const PixelBox shown = screen();
        for (std::size_t i = 0; i < list.commands.size(); ++i)
            if ((base && i < *base) || !overlaps(areas[i].extent, shown)) hidden[i] = true;
        return hidden;
    }

    // Draws the frame: what did not change comes from the layer texture when that costs
    // less than drawing it, the rest is drawn over it; commands that change no pixel are
    // skipped, and a screen-filling plain back becomes the clear.
    void draw_frame(const DrawList& list, Rgba8 background) {
        areas.clear();
        for (const DrawCommand& c : list.commands) areas.push_back(area_of(list, c));
        const std::optional<std::size_t> base = screen_fill(list);
        std::vector<bool> hidden = hidden_commands(list, base);
        stats.hidden = std::size_t(std::count(hidden.begin(), hidden.end(), true));
        Rgba8 clear_colour = background;
        if (base) {
            clear_colour = to_rgba8(list.commands[*base].color);
            hidden[*base] = true;
        }
        costs.clear();
        for (std::size_t i = 0; i < list.commands.size(); ++i)
            costs.push_back(hidden[i] ? 0 : command_cost(list.commands[i], areas[i], list, screen(), draw_costs));
        layer_cache.plan(list, areas, hidden, costs, clear_colour);
        const double copy_cost = draw_costs.layer_copy * double(width) * height;
        bool worth = layer_cache.worth_using(copy_cost);
        if (measure_layers)
            worth = layer_trial.use_layer(worth, layer_cache.stable(), !layer_cache.static_commands().empty());
        const bool wanted = reuse_layers && worth && (!layer_cache.redraw_needed() || layer_cache.stable());
        bool layered = wanted && layer_texture();
        last_redrawn = false;
        if (layered && layer_cache.redraw_needed()) {
            last_redrawn = redraw_layer(list, clear_colour);
            if (!last_redrawn) {
                layer_cache.forget();
                layered = false;
            }
        }
        last_layered = layered;
        if (!layered) {
            clear(clear_colour);
            for (std::size_t i = 0; i < list.commands.size(); ++i)
                if (!hidden[i]) draw(list, list.commands[i]);
            stats.drawn = std::size_t(std::count(hidden.begin(), hidden.end(), false));
            stats.from_layer = 0;
        } else {
            SDL_RenderCopy(sdl, layer, nullptr, nullptr);
            for (std::size_t i : layer_cache.dynamic_commands()) draw(list, list.commands[i]);
            stats.drawn = layer_cache.dynamic_commands().size();
            stats.from_layer = layer_cache.static_commands().size();
        }
        stats.layer_redraws = layer_cache.redraws();
        stats.static_screens = double(layer_cache.static_pixels()) / (double(width) * height);
    }

    void evict_unused() {
        if (textures.size() <= kEvictAbove) return;
        for (auto it = textures.begin(); it != textures.end();) {
            if (!it->second.keep && it->second.last_used + kUnusedFrames < frame) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    /// Empty when saved, else why not (also logged).
    std::string save(const std::filesystem::path& path) {
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        bool saved = false;
        if (shot) {
            std::error_code ignored;
            if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
            saved =
                SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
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

std::unique_ptr<Renderer> Renderer::create(const RendererSettings& settings, engine::Log& log) {
    auto impl = std::make_unique<Impl>();
    impl->log = &log;
    impl->headless = settings.headless;
    impl->reuse_layers = settings.reuse_layers;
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
    if (settings.headless) {
        impl->target = SDL_CreateRGBSurfaceWithFormat(
            0, int(std::lround(settings.width * impl->headless_ratio)),
            int(std::lround(settings.height * impl->headless_ratio)), 32, kFastFormat);
        if (impl->target) impl->sdl = SDL_CreateSoftwareRenderer(impl->target);
    } else {
        impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, settings.width, settings.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (impl->window) {
            Uint32 flags = SDL_RENDERER_ACCELERATED | (settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            if (!no_gpu_to_draw_with(log)) impl->sdl = SDL_CreateRenderer(impl->window, -1, flags);
            if (impl->sdl && rasterizes_on_the_cpu(impl->sdl, log)) {
                SDL_DestroyRenderer(impl->sdl);
                impl->sdl = nullptr;
            }
            if (!impl->sdl) {
                // No GPU renderer: present the software picture straight to the window, not
                // through a GL texture (what just failed, or a slow software GL at best).
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                impl->sdl = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
            }
        }
    }
    if (!impl->sdl) {
        log.line(std::string("render: cannot create the renderer (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->sdl, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    impl->targets_supported =
        SDL_GetRendererInfo(impl->sdl, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    if (std::string_view(info.name) == "software") impl->draw_costs = DrawCosts::software();
#ifndef __EMSCRIPTEN__
    // In a browser the GPU does the work, which the process's CPU time does not show.
    impl->measure_layers = std::string_view(info.name) != "software";
#endif
    if (TTF_Init() != 0)
        log.line(std::string("render: SDL_ttf failed (") + TTF_GetError() + "); texts are not drawn");
    IMG_Init(IMG_INIT_PNG);
    impl->font_path[0] = find_font(false);
    impl->font_path[1] = find_font(true);
    if (impl->font_path[0].empty())
        log.line("render: DejaVu Sans not found (install fonts-dejavu-core); texts are not drawn");
    if (impl->font_path[1].empty()) impl->font_path[1] = impl->font_path[0];
    auto renderer = std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
    renderer->refresh_size();
    const Impl& made = *renderer->impl_;
    log.line("render: " + std::to_string(int(made.layout.x)) + "x" + std::to_string(int(made.layout.y)) +
             " points drawn at " + std::to_string(made.width) + "x" + std::to_string(made.height) + " pixels");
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
    return impl_->textures.size() + impl_->pixel_textures.size();
}

bool Renderer::set_full_screen(bool full) {
    if (!impl_->window) return false;
    if (SDL_SetWindowFullscreen(impl_->window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        impl_->log->line(std::string("render: cannot ") + (full ? "enter" : "leave") + " full screen (" +
                         SDL_GetError() + ")");
        return false;
    }
    refresh_size();
    return true;
}

bool Renderer::full_screen() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

const Renderer::FrameStats& Renderer::last_frame() const {
    return impl_->stats;
}

void Renderer::refresh_size() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(impl_->sdl, &w, &h) != 0 || w <= 0 || h <= 0) return;
    impl_->width = w;
    impl_->height = h;
    int points_w = 0, points_h = 0;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &points_w, &points_h);
    if (points_w > 0 && points_h > 0) {
        impl_->layout = {float(points_w), float(points_h)};
        impl_->ratio = float(w) / float(points_w);
    } else {
        impl_->ratio = impl_->headless_ratio;
        impl_->layout = {float(w) / impl_->ratio, float(h) / impl_->ratio};
    }
}

std::string Renderer::render(const DrawList& list, engine::Color background,
                             const std::filesystem::path* screenshot) {
    Impl& r = *impl_;
    ++r.frame;
    const double begin = process_cpu_ms();
    const DrawList* drawn = &list;
    if (r.ratio != 1) {
        scale_to_pixels(list, r.ratio, r.in_pixels);
        drawn = &r.in_pixels;
    }
    r.draw_frame(*drawn, to_rgba8(background));
    std::string screenshot_error;
    if (screenshot) screenshot_error = r.save(*screenshot);
    SDL_RenderPresent(r.sdl);
    // A driver rasterizing on threads of its own has finished the frame once it is presented.
    if (r.measure_layers && !screenshot)
        r.layer_trial.measured(process_cpu_ms() - begin, r.last_layered, r.last_redrawn);
    r.evict_unused();
    return screenshot_error;
}

Renderer::TextPlacement Renderer::place_text(const DrawCommand& command) {
    const float k = impl_->ratio;
    const auto placed = impl_->place_text(command_in_pixels(command, k));
    return {{placed.box.x / k, placed.box.y / k, placed.box.w / k, placed.box.h / k},
            float(placed.px) * placed.fit / k};
}

engine::Vec2 Renderer::measure_text(const std::string& text, float font_px, bool bold) {
    const float k = impl_->ratio;
    TTF_Font* f = impl_->font(std::clamp(int(std::lround(font_px * k)), 6, 400), bold);
    int w = 0, h = 0;
    if (f) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return {float(w) / k, float(h) / k};
}

}  // namespace render
