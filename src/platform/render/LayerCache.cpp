/*
 * Splits a frame's visible commands into static ones, which a cached texture can hold, and dynamic
 * ones to draw anew. Each plan compares the list with prints kept from the frame before, then
 * replaces those prints with the current ones. It also drops the texture's validity when the
 * static set or background differs from what was cached. Calling redrawn after a plan records that
 * plan's static set as the texture's content.
 */
#include "platform/render/LayerCache.h"

#include <algorithm>
#include <cstring>

#include "platform/render/PixelSource.h"

namespace render {

namespace {

bool same_colour(const engine::Color& a, const engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool same_rect(const RectF& a, const RectF& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Every field that changes the pixels, but for the strings, pictures and vertices.
bool same_plain_fields(const DrawCommand& a, const DrawCommand& b) {
    // The start index of a triangle run is left out on purpose: a run that merely moved within the
    // vertex list still looks the same, and its vertices are compared separately.
    return a.kind == b.kind && same_rect(a.rect, b.rect) && same_colour(a.color, b.color) &&
           a.angle_deg == b.angle_deg && a.pivot_px.x == b.pivot_px.x && a.pivot_px.y == b.pivot_px.y &&
           a.source == b.source && a.radius_px == b.radius_px && a.pixels == b.pixels &&
           a.shadow_px == b.shadow_px && same_colour(a.shadow_color, b.shadow_color) &&
           a.font_px == b.font_px && a.h_align == b.h_align && a.v_align == b.v_align && a.wrap == b.wrap &&
           a.bold == b.bold && a.caret == b.caret && a.shrink == b.shrink && a.count == b.count;
}

std::uint32_t packed(Rgba8 c) {
    return std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | c.a;
}

}  // namespace

LayerCache::Print LayerCache::print_of(const DrawCommand& command) {
    // The strings are copied because the command's views need only last for their own frame; the
    // views are then cleared so that the print holds none that dangle.
    Print print{command, std::string(command.text), std::string(command.file),
                command.pixels ? command.pixels->version() : 0};
    print.command.text = {};
    print.command.file = {};
    return print;
}

bool LayerCache::same_vertices(const DrawCommand& before, const DrawList& list,
                               const DrawCommand& now) const {
    // Leaves early because an empty run may start at the end of the list, where indexing is
    // invalid.
    if (now.count == 0) return true;
    if (before.first + before.count > last_vertices_.size() || now.first + now.count > list.vertices.size())
        return false;
    // Comparing bytes is strict: 0.0 and -0.0 count as different, which costs a redraw but cannot
    // show stale pixels.
    return std::memcmp(&last_vertices_[before.first], &list.vertices[now.first],
                       sizeof(Vertex) * now.count) == 0;
}

bool LayerCache::unchanged(std::size_t index, const DrawList& list) const {
    // Commands are matched by position, so one inserted at the front shifts the rest, and each is
    // then compared with another command's print.
    if (index >= last_.size()) return false;
    const Print& before = last_[index];
    const DrawCommand& now = list.commands[index];
    return same_plain_fields(before.command, now) && before.text == now.text && before.file == now.file &&
           before.pixels_version == (now.pixels ? now.pixels->version() : 0) &&
           same_vertices(before.command, list, now);
}

void LayerCache::plan(const DrawList& list, const std::vector<CommandArea>& areas,
                      const std::vector<bool>& hidden, const std::vector<double>& costs,
                      Rgba8 background) {
    // Keeps the previous static set for the stability test below and lets both vectors reuse their
    // memory.
    previous_static_.swap(static_);
    const std::uint32_t previous_background = background_;
    static_.clear();
    dynamic_.clear();
    static_pixels_ = 0;
    static_cost_ = 0;
    background_ = packed(background);
    // What a changed command may have touched: anything drawn later over it is redrawn too,
    // or it would end up under a command that belongs on top of it.
    std::vector<PixelBox> changed_areas;
    PixelBox changed_bounds;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        if (hidden[i]) continue;
        const PixelBox& extent = areas[i].extent;
        bool dynamic = !unchanged(i, list);
        // The merged bounds are a cheap first test before the exact boxes. The effect spreads: if
        // A changed, an unchanged B over A becomes dynamic, and so does a later C that overlaps B
        // alone.
        if (!dynamic && overlaps(extent, changed_bounds))
            dynamic = std::any_of(changed_areas.begin(), changed_areas.end(),
                                  [&](const PixelBox& area) { return overlaps(area, extent); });
        if (dynamic) {
            dynamic_.push_back(i);
            changed_areas.push_back(extent);
            changed_bounds = merged(changed_bounds, extent);
        } else {
            static_.push_back(i);
            static_pixels_ += long(extent.width()) * extent.height();
            static_cost_ += costs[i];
        }
    }
    // Compares with the previous frame's plan, whereas valid_ below compares with what the texture
    // holds.
    stable_ = static_ == previous_static_ && background_ == previous_background;
    // A command the texture holds may have changed in a frame whose static set differs, even
    // if a later frame's set is the same again: the texture is then never trusted again.
    if (static_ != cached_ || background_ != cached_background_) valid_ = false;
    // Hidden commands are recorded too, so that positions in last_ match those in the command
    // list.
    last_.resize(list.commands.size());
    for (std::size_t i = 0; i < list.commands.size(); ++i) last_[i] = print_of(list.commands[i]);
    last_vertices_ = list.vertices;
}

void LayerCache::redrawn() {
    // Relies on static_ and background_ still being those of the plan that was drawn; another plan
    // in between would record the wrong content.
    cached_ = static_;
    cached_background_ = background_;
    valid_ = true;
    ++redraws_;
}

}  // namespace render
