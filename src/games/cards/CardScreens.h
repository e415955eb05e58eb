#pragma once

#include "platform/engine/Component.h"

namespace games::cards {

/// The doors between the Cards game's screens: the question game, the card show, the
/// fact cards and the star board.
class CardScreens : public engine::Component {
public:
    static constexpr const char* kGame = "Cards 1";
    static constexpr const char* kShow = "Cards Show";
    static constexpr const char* kFacts = "Cards Facts";
    static constexpr const char* kStars = "Cards Stars";

    void OpenCards1();
    void OpenCardShow();
    void OpenFactCards();
    void OpenStarBoard();

    const engine::Operations& operations() const override;
};

}  // namespace games::cards
