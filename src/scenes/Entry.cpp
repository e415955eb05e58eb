#include "platform/engine/Scene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/SceneChangers.h"

namespace scenes {

void build_Entry(engine::Scene& scene) { add_level_changer(scene); }

}  // namespace scenes
