#pragma once

#include "platform/engine/Component.h"

namespace games::cards {

class cardsManager1;

/// Starts the Cards game over: hides the choices of the first set's question on screen
/// and reloads the scene, whose creation empties the remaining list again.
class makeTrue : public engine::Component {
public:
    bool trueClicked = false;
    cardsManager1* Cm = nullptr;

    void TrueOptionClicked();

    const engine::Operations& operations() const override;
};

}  // namespace games::cards
