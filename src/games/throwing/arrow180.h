#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine
namespace ui {
class Button;
}

namespace games::throwing {

/// The practice thrower ("180"): two arrows swing without pause; the throw button pushes
/// the waiting object (tagged "Object") towards `target`, measured from the lower arrow,
/// until the first "trueback" 0.3 seconds later; from then on the object is held still.
class arrow180 : public engine::Component {
public:
    engine::GameObject* arrowup = nullptr;    ///< swung about its forward (z) axis
    engine::GameObject* arrowdown = nullptr;  ///< swung about its vertical (y) axis
    engine::GameObject* target = nullptr;     ///< the push points from arrowdown towards it
    float throwForce = 0;                     ///< newtons
    engine::Rigidbody* rb = nullptr;          ///< nothing reads it
    bool stands = false;                      ///< the waiting object is held still
    engine::Vec3 objectPos;                   ///< nothing reads it
    ui::Button* restartButton = nullptr;      ///< nothing reads it
    engine::GameObject* spawnLocationn = nullptr;
    std::vector<const engine::ObjectTemplate*> objects;
    engine::Transform* spawnLocation = nullptr;
    ui::Button* Throw = nullptr;

    static constexpr float kSwingDegrees = 70;
    static constexpr double kPushSeconds = 0.3;

    void ButtonOnClick();
    void trueback();
    void RestartButtonClick();

    const engine::Operations& operations() const override;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void swing_arrows();
};

}  // namespace games::throwing
