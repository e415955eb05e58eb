#include "platform/ui/HoldToConfirm.h"

#include <algorithm>
#include <array>

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Theme.h"

namespace ui {

namespace {

/// Draws the first `fraction` of a rectangle's outline, clockwise from the middle of its
/// top edge, as strips `thickness` wide lying just outside it.
void outline_part(render::DrawList& list, render::RectF r, float thickness, float fraction,
                  engine::Color color) {
    const float t = thickness;
    const float x0 = r.x - t, y0 = r.y - t, x1 = r.x + r.w + t, y1 = r.y + r.h + t;
    const float w = x1 - x0, h = y1 - y0;
    // Five legs: right half of the top, right side, bottom, left side, left half of the top.
    const std::array<float, 5> legs{w / 2, h, w, h, w / 2};
    float left = fraction * (2 * w + 2 * h);
    for (std::size_t leg = 0; leg < legs.size() && left > 0; ++leg) {
        const float run = std::min(left, legs[leg]);
        left -= run;
        switch (leg) {
            case 0: list.fill_rect({x0 + w / 2, y0, run, t}, color); break;
            case 1: list.fill_rect({x1 - t, y0, t, run}, color); break;
            case 2: list.fill_rect({x1 - run, y1 - t, run, t}, color); break;
            case 3: list.fill_rect({x0, y1 - run, t, run}, color); break;
            default: list.fill_rect({x0, y0, run, t}, color); break;
        }
    }
}

}  // namespace

HoldToConfirm& HoldToConfirm::on_confirm(engine::Component& target, std::string operation) {
    listeners_.add(target, std::move(operation));
    return *this;
}

HoldToConfirm& HoldToConfirm::on_confirm(std::function<void()> listener) {
    listeners_.add(std::move(listener));
    return *this;
}

void HoldToConfirm::show_pressed(bool pressed) {
    if (auto* rect = object().get<RectTransform>()) rect->press_scale = pressed ? theme().pressed_scale : 1;
}

void HoldToConfirm::cancel() {
    holding_ = false;
    held_ = 0;
    show_pressed(false);
}

void HoldToConfirm::on_pointer_down(const Pointer&) {
    holding_ = true;
    held_ = 0;
    show_pressed(true);
}

void HoldToConfirm::on_pointer_drag(const Pointer& pointer) {
    // Sliding off the button lets go of it: the hold must stay on the button.
    if (holding_ && !pointer.rect.contains(pointer.position)) cancel();
}

void HoldToConfirm::on_pointer_up(const Pointer&, bool) {
    cancel();
}

void HoldToConfirm::update() {
    if (!holding_ || !interactable) return;
    engine::Engine& e = engine::current();
    if (!e.in_background()) held_ += e.unscaled_delta_time();
    // A float sum of frame times falls a hair short of a whole second.
    if (held_ + 1e-3f < hold_seconds) return;
    cancel();
    if (Canvas* canvas = Canvas::of(object()); canvas && canvas->click_sound) canvas->click_sound->play();
    listeners_.run();
}

void HoldToConfirm::draw(DrawContext& context, const Placement& p) {
    const float thickness = std::max(3.0f, ring_units * p.pixels_per_unit);
    outline_part(context.list, p.pixels, thickness, 1, track_color);
    if (holding_) outline_part(context.list, p.pixels, thickness, std::min(1.0f, progress()), ring_color);
}

}  // namespace ui
