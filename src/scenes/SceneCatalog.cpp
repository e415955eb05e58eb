/*
 * Ties each scene's name and build index to the function that fills it, so the registry can build
 * a scene on request. Names and indexes are explicit, so reordering these lines changes neither.
 */
#include "scenes/SceneCatalog.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneRegistry.h"

namespace scenes {

void build_Gallery(engine::Scene& scene);  // the UI and 3D gallery (src/scenes/Gallery.cpp)

void register_scenes(engine::SceneRegistry& registry) {
    registry.add("Entry", 0, build_Entry);
    registry.add("Entry 1", 1, build_Entry1);
    registry.add("Entry 2", 2, build_Entry2);
    registry.add("Match", 3, build_Match);
    registry.add("Cards 1", 4, build_Cards1);
    registry.add("360", 5, build_Throw360);
    registry.add("Emotions", 6, build_Emotions);
    registry.add("RouterShapes", 7, build_RouterShapes);
    registry.add("RouterCards", 8, build_RouterCards);
    registry.add("Router360", 9, build_Router360);
    registry.add("RouterEmotions", 10, build_RouterEmotions);
    registry.add("DataScene", 11, build_DataScene);
    registry.add("180", 12, build_Practice180);
    registry.add("LogInPlayFab", 13, build_LogInPlayFab);
    // The indexes jump from 13 to 41 and later to 99, so they cannot serve as positions in a dense
    // array.
    registry.add("Cards Show", 41, build_CardsShow);
    registry.add("Cards Facts", 42, build_CardsFacts);
    registry.add("Cards Stars", 43, build_CardsStars);
    registry.add("Gallery", 99, build_Gallery);
}

// Leaves one object without components; a scene called "Match" would hold "Match (not built yet)".
void build_placeholder(engine::Scene& scene) {
    scene.create(scene.name() + " (not built yet)");
}

}  // namespace scenes
