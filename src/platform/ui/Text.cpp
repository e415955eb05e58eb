#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Layout.h"

namespace ui {

namespace {
std::size_t code_points(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void Text::draw(DrawContext& context, const Placement& p) {
    const bool caret = show_caret && std::fmod(context.time, 1.0) < 0.55;
    if ((text.empty() && !caret) || color.a <= 0) return;
    render::DrawCommand command;
    command.kind = render::DrawCommand::Kind::Text;
    command.rect = p.pixels;
    command.color = color;
    command.angle_deg = p.angle_deg;
    command.pivot_px = p.pivot_px;
    if (masked) {
        shown_.clear();
        for (std::size_t i = code_points(text); i > 0; --i) shown_ += "\xE2\x97\x8F";  // ●
        command.text = shown_;
    } else {
        command.text = text;
    }
    command.font_px = font_size * p.pixels_per_unit;
    command.h_align = align;
    command.v_align = vertical_align;
    command.wrap = wrap;
    command.bold = bold;
    command.caret = caret;
    if (shadow) {
        render::DrawCommand below = command;
        below.caret = false;
        below.rect.y += std::max(2.0f, command.font_px * 0.06f);
        below.color = {0.05f, 0.10f, 0.25f, 0.35f * color.a};
        context.list.image(below);
    }
    context.list.image(command);
}

}  // namespace ui
