#pragma once

#include "entry/GameMenu.h"

namespace entry {

/// The menu of "RouterCards", after the Cards game: offers the three other games.
class OpenShapes : public GameMenu {
public:
    engine::GameObject* shapes = nullptr;    ///< button of the Shapes game
    engine::GameObject* three60 = nullptr;   ///< button of the Throwing game
    engine::GameObject* emotions = nullptr;  ///< button of the Emotions game

    // Game buttons: fade, then the loading operation of the same name without "_".
    void RouterMatch_();
    void Router360_();
    void RouterEmotions_();
    // Loading operations, run by delayed calls.
    void RouterMatch();
    void Router360();
    void RouterEmotions();
    /// Ends the visit: the four finished flags go, "Entry 1" loads.
    void GoNewPlayer();

    const engine::Operations& operations() const override;

protected:
    std::array<Door, 3> doors() const override;
    void end_visit() override { GoNewPlayer(); }
    const char* owner() const override { return "OpenShapes"; }
};

}  // namespace entry
