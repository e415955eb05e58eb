#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace records {
class EmotionData;
}

namespace games::emotions {

/// On a wrong face: its button calls onClickWrong, which counts one wrong answer (the
/// recorder also plays the wrong-answer sound). Nothing else changes.
class WrongClickEmotion : public engine::Component {
public:
    records::EmotionData* ed = nullptr;
    std::string answer;  ///< the face's emotion as an answer code ("emotion:sad")

    void onClickWrong();

    const engine::Operations& operations() const override;
};

}  // namespace games::emotions
