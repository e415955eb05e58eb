#pragma once

#include <array>
#include <string_view>

#include "platform/engine/Component.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace entry {

/// What the four router menus share: the buttons of games already finished in this visit
/// are hidden at creation (only the presence of the finished flag counts); a menu that
/// finds no button left on its first frame ends the visit; a game button fades the scene
/// and loads the game by a delayed call 1.05 seconds later, whatever the fade's length.
class GameMenu : public engine::Component {
public:
    engine::GameObject* Eexit = nullptr;
    engine::Animator* transition = nullptr;

    /// Seconds from a game button to the load of the game.
    static constexpr double kLoadDelay = 1.05;

    void ExitButtonClick();
    void ExitButtonClose();
    void ExitApp();

protected:
    /// A game button of the menu and the finished flag that hides it.
    struct Door {
        engine::GameObject* button;
        std::string_view flag;
    };

    /// The menu's three game buttons, in the order its games are listed.
    virtual std::array<Door, 3> doors() const = 0;
    /// The menu's own visit-ending operation (GoNewPlayerr, or GoNewPlayer).
    virtual void end_visit() = 0;
    /// Class name for wiring messages.
    virtual const char* owner() const = 0;

    /// Sets "FadeOutScenes" and schedules the loading operation `delayed_call`.
    void fade_then(const char* delayed_call);
    /// Deletes the four finished flags and loads "Entry 1".
    void finish_visit();

    void awake() override;
    void start() override;

private:
    bool wired(const Door& door) const;
};

/// Deletes the four finished flags, in the order the menus list them.
void delete_finished_flags();

}  // namespace entry
