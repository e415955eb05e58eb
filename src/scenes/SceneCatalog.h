#pragma once

#include <string_view>

namespace engine {
class Scene;
class SceneRegistry;
}  // namespace engine

namespace scenes {

/// Registers every scene of the game under its name and build index.
void register_scenes(engine::SceneRegistry& registry);

/// The scene the application starts on.
inline constexpr std::string_view kStartScene = "Entry";

/// Whether a scene is one of the supervisor's, opened only through the supervisor code.
inline bool behind_supervisor_code(std::string_view name) {
    return name == "DataScene";
}

// Builders, one file each.
void build_Entry(engine::Scene& scene);
void build_Entry1(engine::Scene& scene);
void build_Entry2(engine::Scene& scene);
void build_DataScene(engine::Scene& scene);
void build_Cards1(engine::Scene& scene);
/// The Cards game's other screens: the card show, the fact cards and the star board.
void build_CardsShow(engine::Scene& scene);
void build_CardsFacts(engine::Scene& scene);
void build_CardsStars(engine::Scene& scene);
void build_Emotions(engine::Scene& scene);
void build_Throw360(engine::Scene& scene);
/// The practice thrower, opened from the Throwing game's help panel.
void build_Practice180(engine::Scene& scene);
void build_Match(engine::Scene& scene);
void build_RouterShapes(engine::Scene& scene);
void build_RouterCards(engine::Scene& scene);
void build_Router360(engine::Scene& scene);
void build_RouterEmotions(engine::Scene& scene);
void build_LogInPlayFab(engine::Scene& scene);
/// A scene that is named and loadable but not built yet: a titled empty screen.
void build_placeholder(engine::Scene& scene);

}  // namespace scenes
