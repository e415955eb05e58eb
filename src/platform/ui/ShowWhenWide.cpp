/*
 * Switches a target object on or off by this object's laid-out width.
 */
#include "platform/ui/ShowWhenWide.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace ui {

void ShowWhenWide::update() {
    const auto* rect = object().get<RectTransform>();
    if (!target || !rect) return;
    const bool wide = rect->size().x >= min_width;
    // Acts on a change alone, so set_active is not called every frame.
    if (target->active_self() != wide) target->set_active(wide);
}

}  // namespace ui
