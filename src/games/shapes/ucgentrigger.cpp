/*
 * Applies the shared hole rules to the triangle: what enters is judged against kTriangleTag, with
 * zemin3 as the floor to flash.
 */
#include "games/shapes/ucgentrigger.h"

#include "games/shapes/ShapeHole.h"

namespace games::shapes {

const engine::Operations& ucgentrigger::operations() const {
    static const auto table =
        engine::Operations::of<ucgentrigger>("ucgentrigger", {{"siyah", &ucgentrigger::siyah}});
    return table;
}

void ucgentrigger::on_trigger_enter(engine::GameObject& other) {
    judge_entering(*this, kTriangleTag, other,
                   {.floor = zemin3, .objects = &objects, .spawn = spawn, .gm = gm, .wrong_sign = wrongSign});
}

// Called by name 0.4 s after a right move, through the table above.
void ucgentrigger::siyah() {
    paint_floor(zemin3, kFloorBlack);
}

}  // namespace games::shapes
