/*
 * Fades out and loads one of four games without touching the session records. A click sets the
 * animator trigger of its game, and the scene loads only when the matching completion operation is
 * run. The triggers and scenes are the same as in LevelChanger, so a change to either must be made
 * in both classes.
 */
#include "entry/LevelChangerByPass.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"

namespace entry {

// Click methods are defined in the header and only forward to the fades, but they need entries of
// their own because the scene refers to operations by name.
const engine::Operations& LevelChangerByPass::operations() const {
    static const auto table = engine::Operations::of<LevelChangerByPass>(
        "LevelChangerByPass", {{"MatchClick", &LevelChangerByPass::MatchClick},
                               {"arrowClick", &LevelChangerByPass::arrowClick},
                               {"Click360", &LevelChangerByPass::Click360},
                               {"ClickEmotions", &LevelChangerByPass::ClickEmotions},
                               {"FadeToMatch", &LevelChangerByPass::FadeToMatch},
                               {"FadeToLevel", &LevelChangerByPass::FadeToLevel},
                               {"FadeTo360", &LevelChangerByPass::FadeTo360},
                               {"FadeToEmotions", &LevelChangerByPass::FadeToEmotions},
                               {"OnFadeCompleteMatch", &LevelChangerByPass::OnFadeCompleteMatch},
                               {"OnFadeComplete", &LevelChangerByPass::OnFadeComplete},
                               {"OnFadeComplete360", &LevelChangerByPass::OnFadeComplete360},
                               {"OnFadeCompleteEmotions", &LevelChangerByPass::OnFadeCompleteEmotions}});
    return table;
}

// With no animator the click is reported and the menu stays as it is, since no load is scheduled
// here.
void LevelChangerByPass::set_trigger(const char* trigger) {
    if (!animator) {
        engine::current().report_programming_error("LevelChangerByPass: the scene did not wire `animator`");
        return;
    }
    animator->set_trigger(trigger);
}

void LevelChangerByPass::FadeToMatch() {
    set_trigger("FadeOutMatch");
}
// "FadeOut" without a suffix is the trigger of the Cards game and pairs with OnFadeComplete below.
void LevelChangerByPass::FadeToLevel() {
    set_trigger("FadeOut");
}
void LevelChangerByPass::FadeTo360() {
    set_trigger("FadeOut360");
}
void LevelChangerByPass::FadeToEmotions() {
    set_trigger("FadeOutEmotions");
}

void LevelChangerByPass::OnFadeCompleteMatch() {
    engine::current().load_scene("Match");
}
void LevelChangerByPass::OnFadeComplete() {
    engine::current().load_scene("Cards 1");
}
void LevelChangerByPass::OnFadeComplete360() {
    engine::current().load_scene("360");
}
void LevelChangerByPass::OnFadeCompleteEmotions() {
    engine::current().load_scene("Emotions");
}

}  // namespace entry
