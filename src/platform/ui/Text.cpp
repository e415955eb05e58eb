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
/// The next code point of `text` from byte `i` (advanced past it); U+FFFD for a bad byte.
char32_t next_code_point(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i++);
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra && i < text.size() && (byte(i) & 0xC0) == 0x80; ++k)
        point = point << 6 | (byte(i++) & 0x3F);
    return point;
}

/// Advance of a character of DejaVu Sans, in ems (regular; bold is wider by kBold): the
/// font's own widths for the letters Turkish uses, the digits and common punctuation, a
/// wide guess for anything else, so that a cut text rather errs on the short side.
float advance(char32_t c) {
    // ASCII 0x20 to 0x7E.
    static constexpr float kAscii[95] = {
        0.318f, 0.401f, 0.460f, 0.838f, 0.636f, 0.950f, 0.780f, 0.275f, 0.390f, 0.390f, 0.500f, 0.838f,
        0.318f, 0.361f, 0.318f, 0.337f, 0.636f, 0.636f, 0.636f, 0.636f, 0.636f, 0.636f, 0.636f, 0.636f,
        0.636f, 0.636f, 0.337f, 0.337f, 0.838f, 0.838f, 0.838f, 0.531f, 1.000f, 0.684f, 0.686f, 0.698f,
        0.770f, 0.632f, 0.575f, 0.775f, 0.752f, 0.295f, 0.295f, 0.656f, 0.557f, 0.863f, 0.748f, 0.787f,
        0.603f, 0.787f, 0.695f, 0.635f, 0.611f, 0.732f, 0.684f, 0.989f, 0.685f, 0.611f, 0.685f, 0.390f,
        0.337f, 0.390f, 0.838f, 0.500f, 0.500f, 0.613f, 0.635f, 0.550f, 0.635f, 0.615f, 0.352f, 0.635f,
        0.634f, 0.278f, 0.278f, 0.579f, 0.278f, 0.974f, 0.634f, 0.612f, 0.635f, 0.635f, 0.411f, 0.521f,
        0.392f, 0.634f, 0.592f, 0.818f, 0.592f, 0.592f, 0.525f, 0.636f, 0.337f, 0.636f, 0.838f};
    if (c >= 0x20 && c <= 0x7E) return kAscii[c - 0x20];
    switch (c) {
        case U'ç':
            return 0.550f;
        case U'ğ':
            return 0.635f;
        case U'ı':
            return 0.278f;
        case U'ö':
            return 0.612f;
        case U'ş':
            return 0.521f;
        case U'ü':
            return 0.634f;
        case U'â':
        case U'î':
        case U'û':
            return 0.634f;
        case U'Ç':
            return 0.698f;
        case U'Ğ':
            return 0.775f;
        case U'İ':
            return 0.295f;
        case U'Ö':
            return 0.787f;
        case U'Ş':
            return 0.635f;
        case U'Ü':
            return 0.732f;
        case U'–':
            return 0.500f;
        case U'—':
            return 1.000f;
        case U'…':
            return 1.000f;
        default:
            return 1.0f;
    }
}

constexpr float kBold = 1.16f;        // bold DejaVu Sans is at most this much wider
constexpr float kLineHeight = 1.17f;  // a line's height in ems
constexpr float kRoom = 0.97f;        // of a line's width, for rounding in the renderer

/// The length in bytes of the longest start of `text` that is drawn whole with "…" after
/// it in `lines` lines of `width` ems, wrapped at spaces as the renderer wraps them (a word
/// longer than a line is broken); text.size() when the whole text fits.
std::size_t fitting_bytes(const std::string& text, float width, int lines, float bold_factor) {
    const float ellipsis = advance(U'…') * bold_factor;
    int line = 0;
    float x = 0;       // width used on the current line
    float word_x = 0;  // where the current word began on this line; 0 when it began the line
    std::size_t fits = 0;
    const auto on_last_line = [&] { return line + 1 >= lines; };
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t c = next_code_point(text, i);
        if (c == U'\n') {
            if (on_last_line()) return x + ellipsis <= width ? at : fits;
            ++line;
            x = word_x = 0;
            fits = i;
            continue;
        }
        const float w = advance(c) * bold_factor;
        if (c == U' ') {
            if (x + w > width) {  // the line breaks here and the space goes with the break
                if (on_last_line()) return fits;
                ++line;
                x = word_x = 0;
            } else {
                x += w;
                word_x = x;
            }
            if (!on_last_line() || x + ellipsis <= width) fits = i;
            continue;
        }
        if (x + w > width) {
            if (on_last_line()) return fits;
            ++line;
            // The word begun on the line moves down whole; one that began the line breaks here.
            x = word_x > 0 ? x - word_x : 0;
            word_x = 0;
        }
        x += w;
        if (!on_last_line() || x + ellipsis <= width) fits = i;
    }
    return text.size();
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
            const float size = drawn_font_size(p.pixels_per_unit) * p.pixels_per_unit;
            const float width = p.pixels.w * kRoom / size;
            const int lines = wrap ? std::max(1, static_cast<int>(p.pixels.h / (size * kLineHeight))) : 1;
            const std::size_t fits = fitting_bytes(shown_, width, lines, bold ? kBold : 1.0f);
            if (fits < shown_.size()) {
                std::size_t end = fits;
                while (end > 0 && shown_[end - 1] == ' ') --end;
                shown_ = shown_.substr(0, end) + "…";
            }
        }
        command.text = shown_;
    } else {
        command.text = text;
    }
    command.font_px = drawn_font_size(p.pixels_per_unit) * p.pixels_per_unit;
    command.h_align = align;
    command.v_align = vertical_align;
    command.wrap = wrap;
    command.shrink = !ellipsis;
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
