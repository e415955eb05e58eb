#pragma once

#include <string_view>

#include "platform/engine/Component.h"

namespace games::cards {

class cardsManager1;

/// The doors between the Cards game's screens: the question game, the card show, the
/// fact cards and the star board.
class CardScreens : public engine::Component {
public:
    /// The question game being left, on its home panel: leaving for another screen
    /// records the play as left. Null on the other screens.
    cardsManager1* game = nullptr;

    static constexpr const char* kGame = "Cards 1";
    static constexpr const char* kShow = "Cards Show";
    static constexpr const char* kFacts = "Cards Facts";
    static constexpr const char* kStars = "Cards Stars";

    void OpenCards1();
    void OpenCardShow();
    void OpenFactCards();
    void OpenStarBoard();

    const engine::Operations& operations() const override;

private:
    void leave_play(std::string_view way);
};

}  // namespace games::cards
