/*
 * Turns an image's settings into draw commands. The colour is first adjusted to the state of a
 * Selectable on the same object, then a sprite, rounded or plain source is chosen, and a shadow is
 * added last if wanted.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Theme.h"

namespace ui {

namespace {

engine::Color state_colour(engine::Color c, engine::GameObject& object) {
    Selectable* selectable = nullptr;
    for (const auto& component : object.components())
        if (auto* element = dynamic_cast<Element*>(component.get()); element && element->as_selectable())
            selectable = element->as_selectable();
    if (!selectable) return c;
    if (!selectable->interactable) {
        // Halfway to grey, lightened and faded: opaque red (1, 0, 0) becomes about (0.7, 0.25,
        // 0.25) with alpha 0.6.
        const float grey = (c.r + c.g + c.b) / 3;
        return {(c.r + grey) / 2 * 0.9f + 0.1f, (c.g + grey) / 2 * 0.9f + 0.1f,
                (c.b + grey) / 2 * 0.9f + 0.1f, c.a * 0.6f};
    }
    return selectable->pressed() ? shaded(c, theme().pressed_dim) : c;
}

}  // namespace

void Image::draw(DrawContext& context, const Placement& p) {
    const engine::Color c = state_colour(color, object());
    if (c.a <= 0) return;
    render::DrawCommand command;
    command.rect = p.pixels;
    command.color = c;
    command.angle_deg = p.angle_deg;
    command.pivot_px = p.pivot_px;
    command.radius_px = corner_radius * p.pixels_per_unit;
    if (!sprite.empty()) {
        command.source = render::ImageSource::File;
        command.file = sprite;
    } else if (command.radius_px >= 1) {
        command.source = render::ImageSource::Rounded;
    } else if (p.angle_deg != 0) {
        // A rotated plain rectangle has its own call and returns before the shadow step.
        context.list.fill_rotated_rect(p.pixels, c, p.angle_deg, p.pivot_px);
        return;
    }
    if (drop_shadow) {
        // Scales with the layout but stays visible when small: 0.5 pixels per unit gives 5, while
        // 0.2 gives 3 rather than 2.
        const float drop = std::max(3.0f, 10 * p.pixels_per_unit);
        const engine::Color shade{0.05f, 0.10f, 0.25f, 0.22f * c.a};
        if (command.source == render::ImageSource::File) {
            // A sprite's shadow is its own silhouette, drawn as a darkened copy.
            render::DrawCommand shadow = command;
            shadow.rect.y += drop;
            shadow.color = shade;
            // Queued before the sprite itself so that it lies underneath.
            context.list.image(shadow);
        } else {
            // The renderer draws a panel's shadow only where the panel leaves it visible.
            command.shadow_px = drop;
            command.shadow_color = shade;
        }
    }
    context.list.image(command);
}

}  // namespace ui
