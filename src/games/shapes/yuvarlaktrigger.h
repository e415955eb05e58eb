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

/// The circular hole: a trigger volume that takes a "Yuvarlak" as a right move (the floor
/// flashes green, the shape goes, the next one comes) and counts the other shapes as
/// wrong moves, leaving them in play.
class yuvarlaktrigger : public engine::Component {
public:
    engine::GameObject* zemin2 = nullptr;                ///< the floor that flashes
    engine::GameObject* yuvarlakobje = nullptr;          ///< not read
    std::vector<const engine::ObjectTemplate*> objects;  ///< shape templates; the first three are drawn from
    engine::Transform* spawn = nullptr;                  ///< where the next shape is created
    GameManager* gm = nullptr;
    engine::Component* wrongSign = nullptr;  ///< shown at a wrong move

    /// Turns the floor black again after a flash (delayed call "siyah").
    void siyah();

    const engine::Operations& operations() const override;

protected:
    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace games::shapes
