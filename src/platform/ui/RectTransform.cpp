/*
 * Resolves anchors, pivot, offset and size into a rectangle, within a given parent or from the
 * canvas down.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Layout.h"

namespace ui {

Box RectTransform::place_in(const Box& parent) const {
    const float ax0 = parent.x + anchor_min.x * parent.w, ax1 = parent.x + anchor_max.x * parent.w;
    const float ay0 = parent.y + anchor_min.y * parent.h, ay1 = parent.y + anchor_max.y * parent.h;
    // In a parent 200 wide at x = 0, anchors 0 and 1 with size_delta.x = -20 give w = 180; a
    // centred pivot puts px at 100 and the left edge at 10.
    const float w = ax1 - ax0 + size_delta.x, h = ay1 - ay0 + size_delta.y;
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchored_position.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchored_position.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Box RectTransform::rect() const {
    const auto placement = place(object(), engine::Engine::current().input().screen_size());
    return placement ? placement->rect : Box{};
}

}  // namespace ui
