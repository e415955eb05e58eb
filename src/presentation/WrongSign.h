#pragma once

#include "platform/engine/Component.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace presentation {

/// A sign that a touched answer is wrong which needs no sound: a big red badge with a
/// cross on the answer, shown for a moment each time ("Show"; a new wrong touch shows it
/// again for the whole moment). The game goes on underneath; the badge takes no touches.
class WrongSign : public engine::Component {
public:
    static constexpr double kSeconds = 1.2;
    engine::GameObject* badge = nullptr;

    void Show();
    void Hide();
    const engine::Operations& operations() const override;
};

/// A hidden badge at the top right of `answer` and its sign on `answer`'s object.
WrongSign& add_wrong_sign(engine::Scene& scene, engine::GameObject& answer, float size = 150);

}  // namespace presentation
