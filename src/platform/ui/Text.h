#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Element.h"

namespace ui {

using render::HAlign;
using render::VAlign;

/// A text label (UTF-8, DejaVu Sans, so Turkish letters show). The font size is in
/// layout units. A single line too long for its rectangle is scaled down to fit, unless
/// it asks for an ellipsis. Lets touches through by default, so a label on a button
/// never stops its clicks. At most kMaxDrawnBytes of a text are ever drawn, so no stored
/// text, however long, can stall a frame.
class Text : public Element {
public:
    explicit Text(std::string text = {}) : text(std::move(text)) { raycast_target = false; }

    std::string text;
    float font_size = 44;
    engine::Color color{0.16f, 0.20f, 0.36f, 1};
    HAlign align = HAlign::Center;
    VAlign vertical_align = VAlign::Middle;
    bool wrap = false;  ///< break lines at the rectangle's width
    bool bold = false;
    bool shadow = false;  ///< a soft shadow below, for titles on colour
    /// Shown as bullets (a code field); the text itself stays readable.
    bool masked = false;
    /// Set by an input field while it edits this label.
    bool show_caret = false;
    /// A text longer than its rectangle holds at this size is cut with "…" instead of
    /// being scaled down (the renderer never shrinks it), and it is never drawn smaller
    /// than kMinReadablePx, so it stays readable on a small window.
    bool ellipsis = false;

    /// The smallest letters an ellipsis label is drawn with: a font size in screen pixels.
    /// DejaVu Sans spans 0.94 of its size from a capital's top to a descender's foot, so
    /// 16 px letters are 15 px tall from "H" to "g".
    static constexpr float kMinReadablePx = 16;

    /// More than a screenful of text: the rest is never drawn.
    static constexpr std::size_t kMaxDrawnBytes = 2048;

    /// The first `max_code_points` characters of `text`, with "…" when it was cut.
    static std::string cut(const std::string& text, std::size_t max_code_points);

    void draw(DrawContext& context, const Placement& placement) override;

private:
    /// The size drawn, in layout units: font_size, raised to the readable minimum.
    float drawn_font_size(float pixels_per_unit) const;

    std::string shown_;  // what is drawn when it differs from text (bullets, a cut), kept until drawn
};

}  // namespace ui
