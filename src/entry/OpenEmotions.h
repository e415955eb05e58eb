#pragma once

#include "entry/GameMenu.h"

namespace entry {

/// The menu of "RouterEmotions", after the Emotions game: offers the three other games.
class OpenEmotions : public GameMenu {
public:
    engine::GameObject* cards = nullptr;    ///< button of the Cards game
    engine::GameObject* shapes = nullptr;   ///< button of the Shapes game
    engine::GameObject* three60 = nullptr;  ///< button of the Throwing game

    // Game buttons: fade, then the loading operation of the same name without "_".
    void RouterCards_();
    void RouterMatch_();
    void Router360_();
    // Loading operations, run by delayed calls.
    void RouterCards();
    void RouterMatch();
    void Router360();
    /// Ends the visit: the four finished flags go, "Entry 1" loads.
    void GoNewPlayerr();

    const engine::Operations& operations() const override;

protected:
    std::array<Door, 3> doors() const override;
    void end_visit() override { GoNewPlayerr(); }
    const char* owner() const override { return "OpenEmotions"; }
};

}  // namespace entry
