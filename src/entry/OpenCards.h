#pragma once

#include "entry/GameMenu.h"

namespace entry {

/// The menu of "RouterShapes", after the Shapes game: offers the three other games.
class OpenCards : public GameMenu {
public:
    engine::GameObject* cards = nullptr;     ///< button of the Cards game
    engine::GameObject* three60 = nullptr;   ///< button of the Throwing game
    engine::GameObject* emotions = nullptr;  ///< button of the Emotions game

    // Game buttons: fade, then the loading operation of the same name without "_".
    void RouterCards_();
    void Router360_();
    void RouterEmotions_();
    // Loading operations, run by delayed calls.
    void RouterCards();
    void Router360();
    void RouterEmotions();
    /// Ends the visit: the four finished flags go, "Entry 1" loads.
    void GoNewPlayerr();

    const engine::Operations& operations() const override;

protected:
    std::array<Door, 3> doors() const override;
    void end_visit() override { GoNewPlayerr(); }
    const char* owner() const override { return "OpenCards"; }
};

}  // namespace entry
