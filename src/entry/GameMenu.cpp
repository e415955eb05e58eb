/*
 * Runs the common part of the router menus: awake hides the buttons of finished games, and start
 * ends the visit if none is left. Derived menus supply the buttons with their flags and the ending
 * operation, and their game buttons go through fade_then to a delayed load.
 */
#include "entry/GameMenu.h"

#include <string>

#include "entry/ButtonCode.h"
#include "entry/VisitCelebration.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"

namespace entry {

void delete_finished_flags() {
    for (std::string_view flag : {records::key::ShapesBitti, records::key::CardBitti, records::key::Bitti360,
                                  records::key::EmotionsBitti})
        engine::prefs().delete_key(flag);
}

bool GameMenu::wired(const Door& door) const {
    if (door.button) return true;
    engine::current().report_programming_error(
        std::string(owner()) + ": the scene did not wire the button for " + std::string(door.flag));
    return false;
}

void GameMenu::awake() {
    for (const Door& door : doors())
        if (wired(door) && engine::prefs().has_key(door.flag)) door.button->set_active(false);
}

void GameMenu::start() {
    // An unwired button counts as hidden here.
    for (const Door& door : doors())
        if (door.button && door.button->active_self()) return;
    end_visit();
}

void GameMenu::fade_then(const char* delayed_call) {
    if (transition)
        transition->set_trigger("FadeOutScenes");
    else
        engine::current().report_programming_error(std::string(owner()) +
                                                   ": the scene did not wire `transition`");
    // Scheduled even without an animator, so the game still loads, just without the fade.
    invoke(delayed_call, kLoadDelay);
}

void GameMenu::finish_visit() {
    delete_finished_flags();
    VisitCelebration::announce();
    engine::current().load_scene("Entry 1");
}

void GameMenu::ExitButtonClick() {
    show_exit_confirmation(Eexit, owner());
}
void GameMenu::ExitButtonClose() {
    hide_exit_confirmation(Eexit, owner());
}
void GameMenu::ExitApp() {
    quit_application();
}

}  // namespace entry
