/*
 * Turns touches into a value and draws that value as a filled track with a knob. Touches go
 * through set_value like any other caller, so clamping, rounding and listeners apply to them as
 * well. Touch and drawing share one geometry: the knob's centre travels between points half a
 * height inside either end.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/render/DrawList.h"
#include "platform/ui/Layout.h"

namespace ui {

void Slider::set_value(float value) {
    // Sorting the limits keeps std::clamp valid when min_value is the larger, which makes the
    // slider run backwards.
    float v = std::clamp(value, std::min(min_value, max_value), std::max(min_value, max_value));
    if (whole_numbers) v = std::round(v);
    if (v == value_) return;
    // Stored before the listeners run, so they read the new value, and one that sets it again
    // stops at the comparison above.
    value_ = v;
    changed_.run();
}

float Slider::normalized_value() const {
    // Equal limits would divide by zero; the clamp covers limits changed after the value was set.
    return max_value == min_value ? 0
                                  : std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

Slider& Slider::on_value_changed(engine::Component& target, std::string operation) {
    changed_.add(target, std::move(operation));
    return *this;
}

Slider& Slider::on_value_changed(std::function<void()> listener) {
    changed_.add(std::move(listener));
    return *this;
}

void Slider::follow(const Pointer& p) {
    const float knob = p.rect.h / 2, span = p.rect.w - 2 * knob;
    // A rectangle 300 by 40 at x = 0 has a knob of 20 and a span of 260, so a touch at 150 gives
    // 0.5. Without a span the result is min_value.
    const float t = span > 0 ? std::clamp((p.position.x - p.rect.x - knob) / span, 0.0f, 1.0f) : 0;
    set_value(min_value + t * (max_value - min_value));
}

void Slider::draw(DrawContext& context, const Placement& p) {
    const render::RectF r = p.pixels;
    const float knob = r.h / 2, track_h = r.h * 0.34f;
    const render::RectF track{r.x + knob * 0.5f, r.y + (r.h - track_h) / 2, r.w - knob, track_h};
    const float knob_x = r.x + knob + normalized_value() * (r.w - 2 * knob);
    context.list.rounded_rect(track, {0.80f, 0.86f, 0.93f, 1}, track_h / 2);
    context.list.rounded_rect({track.x, track.y, knob_x - track.x, track_h}, fill_color, track_h / 2);
    const engine::Color ring = interactable ? fill_color : engine::Color{0.7f, 0.7f, 0.7f, 1};
    context.list.rounded_rect({knob_x - knob, r.y + knob * 0.12f, 2 * knob, 2 * knob},
                              {0.05f, 0.1f, 0.25f, 0.2f}, knob);
    context.list.rounded_rect({knob_x - knob, r.y, 2 * knob, 2 * knob}, ring, knob);
    const float inner = knob * 0.7f;
    context.list.rounded_rect({knob_x - inner, r.y + knob - inner, 2 * inner, 2 * inner}, {1, 1, 1, 1},
                              inner);
}

}  // namespace ui
