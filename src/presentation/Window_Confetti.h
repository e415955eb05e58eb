#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace engine {
class Transform;
}
namespace ui {
class RectTransform;
}

namespace presentation {

/// A celebration on a UI layer: while `Yeah` is true, small coloured pieces start along
/// the top edge of this object's rectangle, fall straight down at a constant speed while
/// spinning, and are destroyed once below its bottom edge. The games set `Yeah` for one
/// second after each right answer.
class Window_Confetti : public engine::Component {
public:
    /// One falling piece; owns its on-screen object.
    struct Confetti {
        engine::Transform* transform = nullptr;
        ui::RectTransform* rectTransform = nullptr;
        engine::Vec2 anchoredPosition;
        engine::Vec3 euler;       ///< degrees; only z changes
        float eulerSpeed = 0;     ///< degrees per second, signed
        engine::Vec2 moveAmount;  ///< units per second; x 0, y negative
        float minimumY = 0;

        Confetti(const engine::ObjectTemplate& pfConfetti, engine::Transform& container,
                 engine::Vec2 anchoredPosition, engine::Color color, float minimumY);
        /// One frame of motion; true when the piece fell out and was destroyed.
        bool Update();
    };

    const engine::ObjectTemplate* pfConfetti = nullptr;  ///< a UI piece with a RectTransform and an Image
    std::vector<engine::Color> colorArray;
    std::vector<std::unique_ptr<Confetti>> confettiList;
    float spawnTimer = 0;
    static constexpr float SPAWN_TIMER_MAX = 0.033f;
    bool Yeah = false;

    /// Creates one piece at a random place of the top edge.
    void SpawnConfetti();

protected:
    void awake() override;
    void update() override;
};

}  // namespace presentation
