#include "platform/engine/Scene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/SceneChangers.h"

namespace scenes {

void build_Entry2(engine::Scene& scene) { add_level_changer_by_pass(scene); }

}  // namespace scenes
