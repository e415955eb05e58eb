#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
struct ObjectTemplate;
}  // namespace engine

namespace games::shapes {

class GameManager;

/// The square hole: a trigger volume that takes a "Kare" as a right move (the floor
/// flashes green, the shape goes, the next one comes) and counts the other shapes as
/// wrong moves, leaving them in play.
class karetrigger : public engine::Component {
public:
    engine::Transform* spawn = nullptr;                  ///< where the next shape is created
    engine::GameObject* zemin1 = nullptr;                ///< the floor that flashes
    engine::Rigidbody* rb = nullptr;                     ///< not read
    engine::GameObject* kareobje = nullptr;              ///< not read
    std::vector<const engine::ObjectTemplate*> objects;  ///< shape templates; the first three are drawn from
    GameManager* gm = nullptr;
    engine::Component* wrongSign = nullptr;  ///< shown at a wrong move

    /// Turns the floor black again after a flash (delayed call "siyah").
    void siyah();

    const engine::Operations& operations() const override;

protected:
    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace games::shapes
