/*
 * Finds the thrower when enabled and polls its shot flag each frame to retag its own object;
 * without a thrower the tag stays unchanged.
 */
#include "games/throwing/TagChanger_Green.h"

#include "games/throwing/throw360.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace games::throwing {

void TagChanger_Green::on_enable() {
    engine::GameObject* thrower = engine::current().find_with_tag("Thrower");
    gj = thrower ? thrower->get<throw360>() : nullptr;
}

void TagChanger_Green::update() {
    if (gj && gj->shot) object().tag = "Green";
}

}  // namespace games::throwing
