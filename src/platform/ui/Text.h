#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Element.h"

namespace ui {

using render::HAlign;
using render::VAlign;

/// A text label (UTF-8, DejaVu Sans, so Turkish letters show). The font size is in
/// layout units. A single line too long for its rectangle is scaled down to fit. Lets
/// touches through by default, so a label on a button never stops its clicks.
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

    void draw(DrawContext& context, const Placement& placement) override;

private:
    std::string shown_;  // the bullets of a masked text, kept until drawn
};

}  // namespace ui
