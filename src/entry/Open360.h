#pragma once

#include "entry/GameMenu.h"

namespace entry {

/// The menu of "Router360", after the Throwing game: offers the three other games.
class Open360 : public GameMenu {
public:
    engine::GameObject* cards = nullptr;     ///< button of the Cards game
    engine::GameObject* shapes = nullptr;    ///< button of the Shapes game
    engine::GameObject* emotions = nullptr;  ///< button of the Emotions game

    // Game buttons: fade, then the loading operation of the same name without "_".
    void RouterCards_();
    void RouterMatch_();
    void RouterEmotions_();
    // Loading operations, run by delayed calls.
    void RouterCards();
    void RouterMatch();
    void RouterEmotions();
    /// Ends the visit: the four finished flags go, "Entry 1" loads.
    void GoNewPlayerr();

    const engine::Operations& operations() const override;

protected:
    std::array<Door, 3> doors() const override;
    void end_visit() override { GoNewPlayerr(); }
    const char* owner() const override { return "Open360"; }
};

}  // namespace entry
