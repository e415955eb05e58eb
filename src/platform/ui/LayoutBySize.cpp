/*
 * Switches registered elements between two stored rectangles, writing to them only when the canvas
 * height crosses the threshold.
 */
#include "platform/ui/LayoutBySize.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ui {

void LayoutBySize::add(engine::GameObject& element, const Rect& short_rect) {
    auto* rect = element.get<RectTransform>();
    if (!rect) return;
    // An element added after the first pass keeps its current rectangle until the next crossing.
    entries.push_back({rect,
                       {rect->anchor_min, rect->anchor_max, rect->pivot, rect->anchored_position, rect->size_delta},
                       short_rect});
}

void LayoutBySize::update() {
    const Canvas* canvas = Canvas::of(object());
    if (!canvas) return;
    const bool is_short = canvas->size_in_units(engine::current().input().screen_size()).y < short_below;
    // Without applied_, a canvas that starts tall would match the initial short_ and skip its
    // first pass.
    if (applied_ && is_short == short_) return;
    short_ = is_short;
    applied_ = true;
    for (const Entry& entry : entries) apply(*entry.element, short_ ? entry.short_rect : entry.tall);
}

}  // namespace ui
