/*
 * Keeps one pass for the whole process: an accepted code sets it and the next guarded scene entry
 * uses it up. Two codes accepted before an entry still give one pass.
 */
#include "entry/SupervisorPass.h"

#include <string>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

namespace entry {

namespace {

struct Passes {
    bool granted = false;
    bool without_code = false;
};

Passes& passes() {
    static Passes state;
    return state;
}

}  // namespace

void grant_supervisor_pass() {
    passes().granted = true;
}

void open_supervisor_scenes_without_code(bool open) {
    passes().without_code = open;
}

bool enter_supervisor_scene(std::string_view scene, std::string_view start) {
    // The exchange reads and clears the pass together. With without_code set, || stops first and a
    // granted pass is kept.
    if (passes().without_code || std::exchange(passes().granted, false)) return true;
    engine::log().line("oyunlab: the scene \"" + std::string(scene) +
                       "\" opens only after the supervisor code; going to \"" + std::string(start) +
                       "\", where \"Gözetmen\" asks for it");
    engine::current().load_scene(start);
    return false;
}

}  // namespace entry
