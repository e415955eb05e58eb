/*
 * Looks up the thrower when enabled, then watches its shot flag each frame and retags its own
 * object while a throw is under way.
 */
#include "games/throwing/TagChanger_Blue.h"

#include "games/throwing/throw360.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "records/Manager360.h"

namespace games::throwing {

void TagChanger_Blue::on_enable() {
    engine::GameObject* thrower = engine::current().find_with_tag("Thrower");
    gj = thrower ? thrower->get<throw360>() : nullptr;
    engine::GameObject* manager = engine::current().find_with_tag("Manager");
    m360 = manager ? manager->get<records::Manager360>() : nullptr;
}

// Nothing here restores the old tag, so the colour remains after shot goes false.
void TagChanger_Blue::update() {
    if (gj && gj->shot) object().tag = "Blue";
}

}  // namespace games::throwing
