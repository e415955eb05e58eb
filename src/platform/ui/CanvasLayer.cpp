/*
 * Walks the canvases in order each frame and lets every Element on each visited object draw into
 * the list, with one shared clock.
 */
#include "platform/ui/CanvasLayer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Element.h"
#include "platform/ui/Layout.h"

namespace ui {

void CanvasLayer::build(engine::Engine& engine, engine::Vec2 screen, render::DrawList& list) {
    // Unscaled time keeps carets blinking when game time is slowed.
    time_ += engine.unscaled_delta_time();
    DrawContext context{list, time_};
    for (Canvas* canvas : canvases_in_order())
        walk(*canvas, screen, [&](engine::GameObject& object, const Placement& placement) {
            for (const auto& component : object.components())
                if (auto* element = dynamic_cast<Element*>(component.get()))
                    element->draw(context, placement);
            return true;
        });
}

}  // namespace ui
