#pragma once

#include <string>
#include <unordered_map>

#include "platform/render/DrawList.h"

namespace render {

class TextureCache;
struct CachedTexture;

/// Where a text lands: its texture (null for an empty text) and its box on screen.
struct PlacedText {
    CachedTexture* cached = nullptr;
    RectF box;
    int px = 0;
    float fit = 1;  // the shrink to fit the rectangle
};

/// Places text commands in their rectangles: aligned, shrunk to fit where they may shrink,
/// cut shorter where they may not, so a text never runs out of its place.
class TextPlacer {
public:
    explicit TextPlacer(TextureCache& textures) : textures_(textures) {}

    PlacedText place(const DrawCommand& c);
    /// The text cursor's box, just after the placed text.
    static RectF caret_box(const DrawCommand& c, const PlacedText& placed);

private:
    CachedTexture* fitting_texture(const DrawCommand& c, int px, int wrap);
    bool overflows(const CachedTexture* cached, const DrawCommand& c) const;

    TextureCache& textures_;
    // A text that must not shrink but overflows its rectangle as the font really wraps it,
    // against what it was cut to: what it is shortened to, so the search runs once.
    std::unordered_map<std::string, std::string> shortened_;
};

}  // namespace render
