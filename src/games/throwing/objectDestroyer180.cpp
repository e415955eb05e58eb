/*
 * Keeps the score in count and only copies it to the label, so code that changes count has to call
 * SetCountText afterwards for the change to show.
 */
#include "games/throwing/objectDestroyer180.h"

#include <string>

#include "games/throwing/Spawn.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace games::throwing {

const engine::Operations& objectDestroyer180::operations() const {
    static const auto table = engine::Operations::of<objectDestroyer180>(
        "objectDestroyer180", {{"SetCountText", &objectDestroyer180::SetCountText}});
    return table;
}

void objectDestroyer180::start() {
    // Drops any value the field held before the start, so the label opens at "Puan:0".
    count = 0;
    SetCountText();
}

void objectDestroyer180::on_trigger_enter(engine::GameObject& other) {
    engine::current().destroy(other);
    spawn_from_first_three(objects, spawnLocation);
    count += 10;
    SetCountText();
}

// No space after the colon here, unlike the Throwing game's label.
void objectDestroyer180::SetCountText() {
    if (countText) countText->text = "Puan:" + std::to_string(count);
}

}  // namespace games::throwing
