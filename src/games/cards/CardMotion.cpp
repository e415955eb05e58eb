/*
 * Starts the two tweens the card screens share, or reports an unwired object and starts nothing.
 */
#include "games/cards/CardMotion.h"

#include "platform/engine/Engine.h"
#include "platform/tween/Tweens.h"

namespace games::cards::motion {

void slide(engine::GameObject* object, engine::Vec3 target) {
    if (!object) {
        engine::current().report_programming_error("cards: a stack to slide is not wired in the scene");
        return;
    }
    tween::move_to(*object, target, kSlideSeconds, tween::ease::spring);
}

void spin(engine::GameObject* card) {
    if (!card) {
        engine::current().report_programming_error("cards: a card to spin is not wired in the scene");
        return;
    }
    // 720 degrees about z make two full turns, so the card ends at the angle it began with.
    tween::rotate_by(*card, {0, 0, 720}, kSpinSeconds);
}

}  // namespace games::cards::motion
