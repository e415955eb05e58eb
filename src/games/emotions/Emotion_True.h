#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace games::emotions {

class ManagerEmotions;

/// The face that shows the asked emotion; its button calls TrueClicked.
class Emotion_True : public engine::Component {
public:
    ManagerEmotions* manager = nullptr;
    std::string answer;  ///< the face's emotion as an answer code ("emotion:happy")

    /// A correct answer: forwards to the manager.
    void TrueClicked();

    const engine::Operations& operations() const override;
};

}  // namespace games::emotions
