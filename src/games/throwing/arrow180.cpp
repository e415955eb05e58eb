/*
 * Runs a practice throw from one flag, stands. While it is true, update cancels the waiting
 * object's velocity every frame; ButtonOnClick clears it, and update then pushes the object until
 * trueback sets it again. The button is disabled between those two calls. The arrows swing in
 * either state.
 */
#include "games/throwing/arrow180.h"

#include <cmath>

#include "games/throwing/Spawn.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace games::throwing {

const engine::Operations& arrow180::operations() const {
    static const auto table =
        engine::Operations::of<arrow180>("arrow180", {{"ButtonOnClick", &arrow180::ButtonOnClick},
                                                      {"trueback", &arrow180::trueback},
                                                      {"RestartButtonClick", &arrow180::RestartButtonClick}});
    return table;
}

void arrow180::awake() {
    stands = true;
    throwForce = 300;
}

void arrow180::start() {
    spawn_from_first_three(objects, spawnLocation);
}

void arrow180::update() {
    swing_arrows();
    if (!arrowdown || !target) return;
    const engine::Vec3 direction =
        (target->transform().position() - arrowdown->transform().position()).normalized();
    // Looked up by tag each frame, so no pointer is kept to an object that may have been replaced.
    engine::GameObject* waiting = engine::current().find_with_tag("Object");
    engine::Rigidbody* body = waiting ? waiting->get<engine::Rigidbody>() : nullptr;
    if (!body) return;
    if (stands) {
        // Repeated every frame, since forces such as gravity would otherwise set the body moving
        // again.
        body->set_velocity({});
        return;
    }
    // Pushed in every frame of the throw; each frame asks for one more "trueback".
    body->add_force(direction * throwForce);
    invoke("trueback", kPushSeconds);
}

void arrow180::swing_arrows() {
    // The swing follows the clock: 70 degrees at time 0, 0 after about 1.57 s, -70 after about
    // 3.14 s.
    const float a = static_cast<float>(std::cos(engine::time())) * kSwingDegrees;
    if (arrowup) arrowup->transform().local_euler = {0, 0, a};
    if (arrowdown) arrowdown->transform().local_euler = {0, -a, 0};
}

void arrow180::ButtonOnClick() {
    stands = false;
    if (Throw) Throw->interactable = false;
}

// Reached by name through the operations table; repeated calls leave the same state as one.
void arrow180::trueback() {
    stands = true;
    if (Throw) Throw->interactable = true;
}

// Loading the scene anew runs awake and start again, which brings a fresh throwable.
void arrow180::RestartButtonClick() {
    engine::current().load_scene("180");
}

}  // namespace games::throwing
