#include "app/GameLoop.h"

#include "app/CommandLine.h"
#include "app/Runtime.h"
#include "scenes/SceneCatalog.h"

namespace app {

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
}

int run_game(Runtime& runtime, const Options& options) {
    engine::Engine& e = *runtime.engine;
    e.load_scene_now(scenes::kStartScene);
    while (!e.quit_requested()) {
        e.step(kFrameSeconds);
        if (options.seconds > 0 && e.time() >= options.seconds) break;
    }
    e.quit();
    return e.programming_errors() == 0 ? 0 : 1;
}

}  // namespace app
