/*
 * Turns a frame's command list into SDL calls. draw_frame() works out where the commands may
 * paint, drops the hidden ones and prices the rest; LayerCache then sorts these into static and
 * dynamic. Either the visible commands are drawn directly, or the layer texture is copied and the
 * dynamic ones drawn on top. The screen size and areas_ are set first, because the later steps
 * read them, with areas_ and costs_ indexed like the list's commands. measured() belongs after
 * draw_frame(), as it reports on the frame just drawn.
 */
#include "platform/render/FrameDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/TextPlacer.h"
#include "platform/render/TextureCache.h"

namespace render {

namespace {

// Opaque panels of at least this share of the screen (1/n) are tried as hiding what lies below.
constexpr long kLargeCoverShare = 50;

// The tint stays on the texture, and cached textures are shared between commands, so it is set
// before every copy, white included; otherwise the previous command's colour would show.
void set_tint(SDL_Texture* texture, engine::Color c) {
    SDL_SetTextureColorMod(texture, to_byte(c.r), to_byte(c.g), to_byte(c.b));
    SDL_SetTextureAlphaMod(texture, to_byte(c.a));
}

}  // namespace

FrameDrawer::FrameDrawer(SDL_Renderer* sdl, TextureCache& textures, TextPlacer& texts, engine::Log& log,
                         const FrameDrawerSettings& settings)
    : sdl_(sdl),
      textures_(textures),
      texts_(texts),
      settings_(settings),
      layer_(sdl, log, settings.layer_targets),
      sized_(sdl) {}

// --- One command ---------------------------------------------------------------------

void FrameDrawer::copy(SDL_Texture* texture, const SDL_Rect* from, const RectF& to, const DrawCommand& c) {
    set_tint(texture, c.color);
    const SDL_FRect dst{to.x, to.y, to.w, to.h};
    if (c.angle_deg == 0) {
        SDL_RenderCopyF(sdl_, texture, from, &dst);
    } else {
        // SDL wants the pivot relative to the target's top left corner: a pivot at (110, 70) for a
        // rectangle at (100, 50) becomes (10, 20).
        const SDL_FPoint centre{c.pivot_px.x - to.x, c.pivot_px.y - to.y};
        SDL_RenderCopyExF(sdl_, texture, from, &dst, c.angle_deg, &centre, SDL_FLIP_NONE);
    }
}

// An unturned plain or rounded panel on whole pixels, and its shadow.
void FrameDrawer::draw_panel(const DrawCommand& c) {
    const PixelBox box = snap(c.rect);
    // A radius of 0 means square corners, and no disc is fetched.
    const int r = c.source == ImageSource::Rounded ? fitting_radius(box, c.radius_px) : 0;
    SDL_Texture* disc = r > 0 ? textures_.disc(r) : nullptr;
    const Rgba8 colour = to_rgba8(c.color);
    if (c.shadow_px > 0 && c.shadow_color.a > 0) {
        const int drop = int(std::lround(c.shadow_px));
        const PixelBox shadow{box.x0, box.y0 + drop, box.x1, box.y1 + drop};
        const Rgba8 shade = to_rgba8(c.shadow_color);
        // A translucent panel lets its shadow show through, so there the shadow is drawn whole.
        if (colour.a == 255) {
            // The opaque panel hides its shadow but for the top corners and the strip below.
            const int top_end = std::max(shadow.y0, box.y0 + r);
            draw_rounded_rows(sdl_, disc, r, shadow, shade, shadow.y0, top_end);
            // With a panel from y 10 to 50, radius 8 and a drop of 4, the shadow spans 14 to 54:
            // rows 14 to 18 are drawn above and 42 to 54 here. The max keeps the two ranges from
            // overlapping on a low panel, where a translucent shade would be blended twice.
            draw_rounded_rows(sdl_, disc, r, shadow, shade, std::max(top_end, box.y1 - r), shadow.y1);
        } else {
            draw_rounded_rows(sdl_, disc, r, shadow, shade, shadow.y0, shadow.y1);
        }
    }
    draw_rounded_rows(sdl_, disc, r, box, colour, box.y0, box.y1);
}

// Upright plain and rounded panels go to draw_panel(); turned ones, files and changing pictures
// are copied from a cached texture. An empty rectangle or a fully transparent colour draws
// nothing, not even a shadow, and image_area() makes the same test.
void FrameDrawer::draw_image(const DrawCommand& c) {
    if (c.rect.w <= 0 || c.rect.h <= 0 || c.color.a <= 0) return;
    const bool panel = c.source == ImageSource::Solid || c.source == ImageSource::Rounded;
    if (panel && c.angle_deg == 0) return draw_panel(c);
    CachedTexture* cached = nullptr;
    switch (c.source) {
        // One small square serves plain rectangles of any size: copy() stretches and tints it.
        case ImageSource::Solid:
            cached = textures_.rounded(4, 4, 0);
            break;
        case ImageSource::Rounded:
            cached =
                textures_.rounded(std::max(1, int(std::lround(c.rect.w))),
                                  std::max(1, int(std::lround(c.rect.h))), int(std::lround(c.radius_px)));
            break;
        case ImageSource::File:
            cached = textures_.file(c.file);
            break;
        case ImageSource::Pixels:
            if (c.pixels) cached = textures_.pixels(*c.pixels);
            break;
    }
    // Without a texture (no pixel source, for instance) the command is skipped along with its
    // shadow.
    if (!cached) return;
    if (c.source == ImageSource::File && draw_sized_picture(c, *cached)) return;
    if (c.shadow_px > 0) {
        DrawCommand shadow = c;
        shadow.rect.y += c.shadow_px;
        // The pivot moves down with the rectangle, so the turned shadow keeps the same angle and
        // lies exactly shadow_px below the picture.
        shadow.pivot_px.y += c.shadow_px;
        shadow.color = c.shadow_color;
        copy(cached->texture, nullptr, shadow.rect, shadow);
    }
    copy(cached->texture, nullptr, c.rect, c);
}

// A picture from its copy at the size and in the tint it is drawn (turned too: SDL scales a
// picture before turning it); false when that is not to be had (a size or tint that
// changes, another renderer), to draw it as before.
bool FrameDrawer::draw_sized_picture(const DrawCommand& c, const CachedTexture& source) {
    // Only the picture itself is drawn here, so one with a shadow is left to draw_image().
    if (!settings_.sized_pictures || c.shadow_px > 0) return false;
    const SDL_Point size = SizedPictures::drawn_size(c.rect);
    const Rgba8 tint = to_rgba8(c.color);
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (white && size.x == source.w && size.y == source.h) return false;  // copied as it is already
    SDL_Texture* picture = sized_.picture(c.file, source, size, tint);
    if (!picture) return false;
    DrawCommand untinted = c;
    // The sized copy already carries the tint. Applying it again would darken it: a channel of 128
    // would come out near 64.
    untinted.color = {1, 1, 1, 1};
    copy(picture, nullptr, c.rect, untinted);
    return true;
}

void FrameDrawer::draw_text(const DrawCommand& c) {
    if (c.text.empty() && !c.caret) return;
    const PlacedText placed = texts_.place(c);
    // There may be no texture, as when an empty field shows only its caret; the caret is drawn all
    // the same.
    if (placed.cached) copy(placed.cached->texture, nullptr, placed.box, c);
    if (c.caret) {
        // The caret takes the text's colour but full alpha, so it stays visible while the text is
        // faint.
        SDL_SetRenderDrawColor(sdl_, to_byte(c.color.r), to_byte(c.color.g), to_byte(c.color.b), 255);
        const RectF caret = TextPlacer::caret_box(c, placed);
        const SDL_FRect rect{caret.x, caret.y, caret.w, caret.h};
        SDL_RenderFillRectF(sdl_, &rect);
    }
}

void FrameDrawer::draw_triangles(const DrawList& list, const DrawCommand& c) {
    if (c.count == 0) return;
    SDL_Texture* texture = nullptr;
    // If the file gives no texture, the triangles are drawn in their vertex colours alone.
    if (!c.file.empty())
        if (CachedTexture* cached = textures_.file(c.file)) texture = cached->texture;
    // Opaque untextured triangles replace the pixels: without blending, SDL's software
    // renderer fills them in place instead of blending a copy of each one's bounding box.
    const auto* first = list.vertices.data() + c.first;
    const bool opaque =
        !texture && std::all_of(first, first + c.count, [](const Vertex& v) { return v.a == 255; });
    if (opaque) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    // The cast relies on Vertex matching SDL_Vertex field for field; the compiler would not notice
    // a reordered or added member.
    SDL_RenderGeometry(sdl_, texture, reinterpret_cast<const SDL_Vertex*>(first), static_cast<int>(c.count),
                       nullptr, 0);
    // The blend mode belongs to the renderer, so it is put back for the translucent fills that
    // follow.
    if (opaque) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void FrameDrawer::draw(const DrawList& list, const DrawCommand& c) {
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

// The background's alpha is ignored: the target is always cleared to an opaque colour.
void FrameDrawer::clear(Rgba8 background) {
    SDL_SetRenderDrawColor(sdl_, background.r, background.g, background.b, 255);
    SDL_RenderClear(sdl_);
}

// --- What each command covers ------------------------------------------------------------

CommandArea FrameDrawer::area_of(const DrawList& list, const DrawCommand& c) {
    // Only images can get a cover, the box known to be painted opaque; texts and triangles get
    // just an extent and so never hide other commands.
    CommandArea area;
    switch (c.kind) {
        case DrawCommand::Kind::Triangles:
            area.extent = triangles_box(list, c);
            break;
        case DrawCommand::Kind::Text: {
            if (c.text.empty() && !c.caret) break;
            // Uses the same placement as draw_text(), so the extent fits what is drawn. An extent
            // too small could get a visible command skipped.
            const PlacedText placed = texts_.place(c);
            area.extent = c.angle_deg == 0 ? outer_box(placed.box) : turned_outer_box(placed.box, c.pivot_px);
            if (c.caret) area.extent = merged(area.extent, outer_box(TextPlacer::caret_box(c, placed)));
            break;
        }
        case DrawCommand::Kind::Image:
            area = image_area(c);
            break;
    }
    return area;
}

CommandArea FrameDrawer::image_area(const DrawCommand& c) {
    CommandArea area;
    if (c.rect.w <= 0 || c.rect.h <= 0 || c.color.a <= 0) return area;
    const bool panel = c.source == ImageSource::Solid || c.source == ImageSource::Rounded;
    RectF shadow = c.rect;
    shadow.y += c.shadow_px;
    // A turned image gets no cover, since its opaque pixels do not form an upright box.
    if (c.angle_deg != 0) {
        area.extent = turned_outer_box(c.rect, c.pivot_px);
        // Rectangle and pivot are shifted together, as draw_image() does for the shadow.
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
        // The rows holding the rounded corners are left out, as they do not fill the full width: a
        // box from y 10 to 50 with radius 8 covers 18 to 42. Box and radius are computed as in
        // draw_panel(), so the cover claims no pixel the panel leaves unpainted.
        area.cover = {box.x0, box.y0 + r, box.x1, box.y1 - r};
    }
    return area;
}

PixelBox FrameDrawer::triangles_box(const DrawList& list, const DrawCommand& c) {
    // Returns before the first vertex is read, since an empty range may start past the end of the
    // list.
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

// The last unturned opaque plain rectangle over the whole screen (a page's back, the
// sky): it hides everything before it, and clearing to its colour writes the same
// pixels at next to no cost, where a fill costs a GPU driver on the CPU a screenful of
// shading.
std::optional<std::size_t> FrameDrawer::screen_fill(const DrawList& list) const {
    // Walks backwards, so the first match is the last such fill; the decrement inside the test
    // lets the unsigned index stop after 0 without wrapping.
    for (std::size_t i = list.commands.size(); i-- > 0;) {
        const DrawCommand& c = list.commands[i];
        if (c.kind != DrawCommand::Kind::Image || c.source != ImageSource::Solid || c.angle_deg != 0 ||
            to_byte(c.color.a) != 255)
            continue;
        // Snapped as in draw_panel(), so the test is made on the pixels the fill would really
        // paint.
        const PixelBox box = snap(c.rect);
        if (box.x0 <= 0 && box.y0 <= 0 && box.x1 >= width_ && box.y1 >= height_) return i;
    }
    return std::nullopt;
}

// Commands that would change no pixel: hidden by a later opaque panel, before the
// screen-filling one, or wholly outside the screen.
std::vector<bool> FrameDrawer::hidden_commands(const DrawList& list, std::optional<std::size_t> base) const {
    // The least cover worth trying, in pixels: on a 1920 by 1080 screen, 2073600 / 50 = 41472, a
    // panel of roughly 200 by 200.
    std::vector<bool> hidden = hidden_by_later_covers(areas_, long(width_) * height_ / kLargeCoverShare);
    const PixelBox shown = screen();
    // The base itself is not marked here; draw_frame() does that once it has taken its colour for
    // the clear.
    for (std::size_t i = 0; i < list.commands.size(); ++i)
        if ((base && i < *base) || !overlaps(areas_[i].extent, shown)) hidden[i] = true;
    return hidden;
}

// Pictures waiting off the screen (cards before they slide in) are loaded while they wait,
// so that decoding one does not fall into a frame of their slide.
void FrameDrawer::load_waiting_pictures(const DrawList& list) {
    const PixelBox shown = screen();
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        // The returned texture is not used: the call is made only for the loading it does.
        if (c.kind == DrawCommand::Kind::Image && c.source == ImageSource::File && !c.file.empty() &&
            !overlaps(areas_[i].extent, shown))
            textures_.file(c.file);
    }
}

// --- The frame ---------------------------------------------------------------------------

bool FrameDrawer::redraw_layer(const DrawList& list, Rgba8 clear_colour) {
    // On failure nothing has been drawn, and draw_frame() falls back to drawing directly.
    if (SDL_SetRenderTarget(sdl_, layer_.texture()) != 0) return false;
    // The background goes into the layer as well, so copying the layer replaces the whole frame
    // and needs no clear before it.
    clear(clear_colour);
    for (std::size_t i : layer_cache_.static_commands()) draw(list, list.commands[i]);
    // Back to the window before anything else is drawn; otherwise the copy of the layer would have
    // itself as its target.
    SDL_SetRenderTarget(sdl_, nullptr);
    layer_cache_.redrawn();
    return true;
}

void FrameDrawer::draw_frame(const DrawList& list, Rgba8 background, int width, int height) {
    sized_.next_frame();
    // Set before the steps below, which read the size through screen() or directly.
    width_ = width;
    height_ = height;
    areas_.clear();
    for (const DrawCommand& c : list.commands) areas_.push_back(area_of(list, c));
    const std::optional<std::size_t> base = screen_fill(list);
    std::vector<bool> hidden = hidden_commands(list, base);
    load_waiting_pictures(list);
    // Counted before the base is marked, so turning that fill into the clear does not add to the
    // figure.
    stats_.hidden = std::size_t(std::count(hidden.begin(), hidden.end(), true));
    Rgba8 clear_colour = background;
    if (base) {
        clear_colour = to_rgba8(list.commands[*base].color);
        // The clear now paints this fill, so it must not be drawn again or priced.
        hidden[*base] = true;
    }
    costs_.clear();
    for (std::size_t i = 0; i < list.commands.size(); ++i)
        costs_.push_back(
            hidden[i] ? 0 : command_cost(list.commands[i], areas_[i], list, screen(), settings_.costs));
    layer_cache_.plan(list, areas_, hidden, costs_, clear_colour);
    // In nanoseconds, like the command costs: at 0.5 per pixel, a 1280 by 720 copy would cost
    // 460800.
    const double copy_cost = settings_.costs.layer_copy * double(width_) * height_;
    bool worth = layer_cache_.worth_using(copy_cost);
    // With a GPU driver the estimate is only a starting point, and the trial has the last word.
    if (settings_.measure_layers)
        worth = layer_trial_.use_layer(worth, layer_cache_.stable(), !layer_cache_.static_commands().empty());
    // A texture that already holds the static commands is used at once; one that needs redrawing
    // waits until the set is stable.
    const bool wanted =
        settings_.reuse_layers && worth && (!layer_cache_.redraw_needed() || layer_cache_.stable());
    // The texture is only asked for when wanted. Making a new one invalidates the cache, which is
    // why redraw_needed() is asked again below instead of reusing the earlier answer.
    bool layered = wanted && layer_.at_size(width_, height_, layer_cache_);
    last_redrawn_ = false;
    if (layered && layer_cache_.redraw_needed()) {
        last_redrawn_ = redraw_layer(list, clear_colour);
        if (!last_redrawn_) {
            // The texture's content can no longer be relied on, so this frame is drawn directly
            // and a later one has to redraw the layer.
            layer_cache_.forget();
            layered = false;
        }
    }
    // Kept for measured(), which is told the frame's time only after it is drawn.
    last_layered_ = layered;
    if (!layered) {
        clear(clear_colour);
        for (std::size_t i = 0; i < list.commands.size(); ++i)
            if (!hidden[i]) draw(list, list.commands[i]);
        stats_.drawn = std::size_t(std::count(hidden.begin(), hidden.end(), false));
        stats_.from_layer = 0;
    } else {
        SDL_RenderCopy(sdl_, layer_.texture(), nullptr, nullptr);
        // Drawing these last keeps the painter's order, because a static command never lies over
        // one that changed.
        for (std::size_t i : layer_cache_.dynamic_commands()) draw(list, list.commands[i]);
        stats_.drawn = layer_cache_.dynamic_commands().size();
        stats_.from_layer = layer_cache_.static_commands().size();
    }
    stats_.layer_redraws = layer_cache_.redraws();
    stats_.sized_copies = sized_.made();
    // Overlaps count again, so this can exceed 1: two full-screen static panels give 2.
    stats_.static_screens = double(layer_cache_.static_pixels()) / (double(width_) * height_);
}

void FrameDrawer::measured(double cpu_ms) {
    if (settings_.measure_layers) layer_trial_.measured(cpu_ms, last_layered_, last_redrawn_);
}

}  // namespace render
