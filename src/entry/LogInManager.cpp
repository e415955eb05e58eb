/*
 * Reloads the sign-in scene or deletes the stored sign-in, as two independent operations.
 */
#include "entry/LogInManager.h"

#include "platform/engine/Engine.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"

namespace entry {

const engine::Operations& LogInManager::operations() const {
    static const auto table = engine::Operations::of<LogInManager>(
        "LogInManager",
        {{"RestartScene", &LogInManager::RestartScene}, {"DeletePrefs", &LogInManager::DeletePrefs}});
    return table;
}

void LogInManager::RestartScene() {
    engine::current().load_scene("LogInPlayFab");
}

// Only the stored keys go: the current scene is not reloaded, so RestartScene has to be run
// separately to start the screen over.
void LogInManager::DeletePrefs() {
    engine::prefs().delete_key(records::key::Email);
    engine::prefs().delete_key(records::key::Password);
}

}  // namespace entry
