/*
 * Supplies the red target's rules to TargetHit; the offset is negative because it is subtracted,
 * which moves the burst by +0.1.
 */
#include "games/throwing/RedDestroyer.h"

namespace games::throwing {

const engine::Operations& RedDestroyer::operations() const {
    static const auto table = operations_of<RedDestroyer>("RedDestroyer");
    return table;
}

TargetHit::Rules RedDestroyer::rules() const {
    return {"Red", {-0.1f, 0, -0.1f}, 2};
}

}  // namespace games::throwing
