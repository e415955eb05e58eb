#pragma once

#include <functional>

namespace engine {
class Animator;
class GameObject;
class Scene;
}  // namespace engine
namespace entry {
class LevelChanger;
class LevelChangerByPass;
}  // namespace entry

namespace scenes {

/// Seconds a scene changer's fade-out takes.
inline constexpr float kFadeSeconds = 0.6f;

/// How a fade shows on screen: called with the progress of the fade-out in [0, 1].
using FadeView = std::function<void(float progress)>;

/// Adds the scene changers' fade animator to `object`: one clip per fade trigger
/// ("FadeOutMatch", "FadeOut", "FadeOut360", "FadeOutEmotions", "FadeOutEntryOne"), each
/// ending in the matching completion operation of the scene changer on the same object.
engine::Animator& add_fade_animator(engine::GameObject& object, FadeView view);

/// A session counter and a LevelChanger wired to it and to its fade.
entry::LevelChanger& add_level_changer(engine::Scene& scene, FadeView view = {});
/// A LevelChangerByPass with its fade.
entry::LevelChangerByPass& add_level_changer_by_pass(engine::Scene& scene, FadeView view = {});

}  // namespace scenes
