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
/// Characters of DejaVu Sans that fit a rectangle at a font size, all in layout units:
/// an average glyph is about 0.6 of the size wide (bold a little wider), a line 1.17 of
/// it tall, and word breaks waste some of each wrapped line.
std::size_t capacity(float width, float height, float font_size, bool bold, bool wrap) {
    if (font_size <= 0) return 0;
    const float per_line = width / (font_size * (bold ? 0.64f : 0.6f));
    const float lines = wrap ? std::max(1.0f, std::floor(height / (font_size * 1.17f))) : 1.0f;
    const float total = wrap ? per_line * lines * 0.85f : per_line;
    return static_cast<std::size_t>(std::max(1.0f, total));
}

/// At most `bytes` bytes of `text`, cut between characters, with "…" when cut.
std::string cut_bytes(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "…";
}

}  // namespace

float Text::drawn_font_size(float pixels_per_unit) const {
    if (!ellipsis || pixels_per_unit <= 0) return font_size;
    return std::max(font_size, kMinReadablePx / pixels_per_unit);
}

std::string Text::cut(const std::string& text, std::size_t max_code_points) {
    std::size_t points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (points == max_code_points) return text.substr(0, i) + "…";
        ++points;
    }
    return text;
}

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
    } else if (text.size() > kMaxDrawnBytes || (ellipsis && p.pixels_per_unit > 0)) {
        shown_ = text.size() > kMaxDrawnBytes ? cut_bytes(text, kMaxDrawnBytes) : text;
        if (ellipsis && p.pixels_per_unit > 0) {
            const float size = drawn_font_size(p.pixels_per_unit);
            const std::size_t fits =
                capacity(p.pixels.w / p.pixels_per_unit, p.pixels.h / p.pixels_per_unit, size, bold, wrap);
            // One character of the room goes to the ellipsis itself.
            if (code_points(shown_) > fits) shown_ = cut(shown_, fits > 1 ? fits - 1 : 1);
        }
        command.text = shown_;
    } else {
        command.text = text;
    }
    command.font_px = drawn_font_size(p.pixels_per_unit) * p.pixels_per_unit;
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
