/*
 * Applies the shared hole rules to the square: what enters is judged against kSquareTag, and siyah
 * ends the flash.
 */
#include "games/shapes/karetrigger.h"

#include "games/shapes/ShapeHole.h"

namespace games::shapes {

// right_move schedules "siyah" by this name; the two strings must match.
const engine::Operations& karetrigger::operations() const {
    static const auto table =
        engine::Operations::of<karetrigger>("karetrigger", {{"siyah", &karetrigger::siyah}});
    return table;
}

void karetrigger::on_trigger_enter(engine::GameObject& other) {
    judge_entering(*this, kSquareTag, other,
                   {.floor = zemin1, .objects = &objects, .spawn = spawn, .gm = gm, .wrong_sign = wrongSign});
}

void karetrigger::siyah() {
    paint_floor(zemin1, kFloorBlack);
}

}  // namespace games::shapes
