/*
 * Applies the shared hole rules to the circle: what enters is judged against kCircleTag, with
 * zemin2 as the floor to flash.
 */
#include "games/shapes/yuvarlaktrigger.h"

#include "games/shapes/ShapeHole.h"

namespace games::shapes {

const engine::Operations& yuvarlaktrigger::operations() const {
    static const auto table =
        engine::Operations::of<yuvarlaktrigger>("yuvarlaktrigger", {{"siyah", &yuvarlaktrigger::siyah}});
    return table;
}

void yuvarlaktrigger::on_trigger_enter(engine::GameObject& other) {
    // The templates go by address, not copied; the wiring itself lasts only for this call.
    judge_entering(*this, kCircleTag, other,
                   {.floor = zemin2, .objects = &objects, .spawn = spawn, .gm = gm, .wrong_sign = wrongSign});
}

void yuvarlaktrigger::siyah() {
    paint_floor(zemin2, kFloorBlack);
}

}  // namespace games::shapes
