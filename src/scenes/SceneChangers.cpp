/*
 * Creates the objects that fade a scene out before a change. Both changers get their fade from
 * add_fade_animator, on their own object, because a clip ends by calling an operation of the
 * changer beside it.
 */
#include "scenes/SceneChangers.h"

#include "entry/LevelChanger.h"
#include "entry/LevelChangerByPass.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Scene.h"
#include "records/StoreData.h"

namespace scenes {

engine::Animator& add_fade_animator(engine::GameObject& object, FadeView view) {
    auto& animator = object.add<engine::Animator>();
    const std::pair<const char*, const char*> fades[] = {
        {"FadeOutMatch", "OnFadeCompleteMatch"},
        {"FadeOut", "OnFadeComplete"},
        {"FadeOut360", "OnFadeComplete360"},
        {"FadeOutEmotions", "OnFadeCompleteEmotions"},
        {"FadeOutEntryOne", "OnFadeCompleteToEntryOne"},
    };
    // The view is copied into each of the five clips, so it must not be moved here. Triggering
    // "FadeOut360", for example, runs for 0.6 seconds and then calls "OnFadeComplete360".
    for (auto [trigger, completion] : fades) animator.add_clip({trigger, kFadeSeconds, view, completion});
    return animator;
}

entry::LevelChanger& add_level_changer(engine::Scene& scene, FadeView view) {
    auto& counter = scene.create("StoreData").add<records::StoreData>();
    auto& object = scene.create("LevelChanger");
    auto& changer = object.add<entry::LevelChanger>();
    changer.storeData = &counter;
    changer.animator = &add_fade_animator(object, std::move(view));
    return changer;
}

entry::LevelChangerByPass& add_level_changer_by_pass(engine::Scene& scene, FadeView view) {
    auto& object = scene.create("LevelChangerByPass");
    auto& changer = object.add<entry::LevelChangerByPass>();
    changer.animator = &add_fade_animator(object, std::move(view));
    return changer;
}

}  // namespace scenes
