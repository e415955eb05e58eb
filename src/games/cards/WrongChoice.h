#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class GameObject;
}
namespace records {
class PlayerData;
}

namespace games::cards {

/// A wrong answer choice: shakes its object and counts a wrong answer. The question, and
/// the count of right answers, stay as they are.
class WrongChoice : public engine::Component {
public:
    engine::GameObject* wb = nullptr;
    records::PlayerData* playerData = nullptr;
    std::string answer;  ///< its card's picture as an answer code ("card:fish")

    static constexpr float kShakeSeconds = 0.4f;
    /// Largest offset of the shake along each axis, in world units.
    static constexpr engine::Vec3 kShakeAmplitude{0.5f, 0.1f, 0};

    void onClickWrong();

    const engine::Operations& operations() const override;

private:
    void shake();

    std::uint64_t shaking_ = 0;
    engine::Vec3 rest_;
};

}  // namespace games::cards
