/*
 * Supplies the green target's rules to TargetHit; the zero duration means no removal is scheduled
 * for its bursts.
 */
#include "games/throwing/GreenDestroyer.h"

namespace games::throwing {

const engine::Operations& GreenDestroyer::operations() const {
    static const auto table = operations_of<GreenDestroyer>("GreenDestroyer");
    return table;
}

TargetHit::Rules GreenDestroyer::rules() const {
    return {"Green", {0, 0, 0}, 0};
}

}  // namespace games::throwing
