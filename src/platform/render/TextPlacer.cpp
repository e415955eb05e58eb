#include "platform/render/TextPlacer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/TextureCache.h"

namespace render {

bool TextPlacer::overflows(const CachedTexture* cached, const DrawCommand& c) const {
    constexpr float kRounding = 1;  // a pixel of the renderer's own rounding
    return cached && (cached->w > c.rect.w + kRounding || (c.wrap && cached->h > c.rect.h + kRounding));
}

// A text that may not shrink (a label cut with "…") is cut from estimated letter widths;
// where the font's real widths or line breaks still overflow the rectangle, the text is
// shortened further, a character at a time by halves, so it never runs out of its place.
CachedTexture* TextPlacer::fitting_texture(const DrawCommand& c, int px, int wrap) {
    CachedTexture* whole = textures_.text(c.text, px, c.bold, wrap, c.h_align);
    if (c.shrink || !overflows(whole, c)) return whole;
    const std::string key = std::to_string(px) + ':' + std::to_string(int(c.rect.w)) + 'x' +
                            std::to_string(int(c.rect.h)) + (c.bold ? "b:" : "r:") + std::string(c.text);
    if (auto it = shortened_.find(key); it != shortened_.end())
        return textures_.text(it->second, px, c.bold, wrap, c.h_align);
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
        (overflows(textures_.text(candidate, px, c.bold, wrap, c.h_align), c) ? too_many : fits) = middle;
    }
    std::string chosen = text.substr(0, fits < starts.size() ? starts[fits] : text.size());
    while (!chosen.empty() && chosen.back() == ' ') chosen.pop_back();
    chosen += mark;
    if (shortened_.size() > 256) shortened_.clear();  // only texts that overflowed: few
    shortened_[key] = chosen;
    return textures_.text(chosen, px, c.bold, wrap, c.h_align);
}

PlacedText TextPlacer::place(const DrawCommand& c) {
    const int px = std::clamp(int(std::lround(c.font_px)), 6, 400);
    const int wrap = c.wrap ? std::max(1, int(c.rect.w)) : 0;
    CachedTexture* cached = c.text.empty() ? nullptr : fitting_texture(c, px, wrap);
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

RectF TextPlacer::caret_box(const DrawCommand& c, const PlacedText& placed) {
    const float caret_h = float(placed.px) * 1.1f;
    return {placed.box.x + placed.box.w + 2, c.rect.y + (c.rect.h - caret_h) / 2,
            std::max(2.0f, placed.px / 14.0f), caret_h};
}

}  // namespace render
