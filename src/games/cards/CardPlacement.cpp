/*
 * Copies the Transform's local x and y to the canvas position at each update, scaled: local (1, 2)
 * gives rest plus (60, 120).
 */
#include "games/cards/CardPlacement.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace games::cards {

void CardPlacement::update() {
    if (auto* rect = object().get<ui::RectTransform>()) {
        const engine::Vec3 p = transform().local_position;
        rect->anchored_position = rest + engine::Vec2{p.x, p.y} * kUnitsPerWorld;
    }
}

}  // namespace games::cards
