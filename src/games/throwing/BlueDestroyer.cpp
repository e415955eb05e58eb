/*
 * Supplies the blue target's rules to TargetHit, which subtracts the offset: a contact at (1, 2,
 * 3) bursts at (0.7, 2, 2.7).
 */
#include "games/throwing/BlueDestroyer.h"

namespace games::throwing {

const engine::Operations& BlueDestroyer::operations() const {
    static const auto table = operations_of<BlueDestroyer>("BlueDestroyer");
    return table;
}

TargetHit::Rules BlueDestroyer::rules() const {
    return {"Blue", {0.3f, 0, 0.3f}, 0};
}

}  // namespace games::throwing
