/*
 * Carries the news of a finished visit into the next scene and celebrates there. announce leaves a
 * kept object behind; start in the next menu finds it, removes it and turns the effects on, and
 * EndCelebration turns the card and confetti off kSeconds later.
 */
#include "entry/VisitCelebration.h"

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/store/PrefsStore.h"
#include "presentation/Window_Confetti.h"
#include "records/Keys.h"

namespace entry {

const engine::Operations& VisitCelebration::operations() const {
    static const auto table = engine::Operations::of<VisitCelebration>(
        "VisitCelebration", {{"EndCelebration", &VisitCelebration::EndCelebration}});
    return table;
}

void VisitCelebration::announce() {
    // An object kept across the load carries the news; the next menu takes it away.
    engine::Engine& engine = engine::current();
    engine.keep_across_loads(engine.active_scene().create(kNews));
}

void VisitCelebration::start() {
    engine::GameObject* news = engine::current().find(kNews);
    if (!news) return;
    // Removed before the effects begin, so a later menu does not celebrate the same visit again.
    engine::current().destroy(*news);
    if (card) card->set_active(true);
    if (confetti) confetti->Yeah = true;
    if (applause) applause->play();
    const std::int32_t guide = engine::prefs().get_int(records::key::Guide);
    // Guide 1 picks the girl's praise and 2 the boy's; with any other value no praise is spoken.
    if (engine::Sound* praise = guide == 1 ? girlPraise : guide == 2 ? boyPraise : nullptr) praise->play();
    invoke("EndCelebration", kSeconds);
}

void VisitCelebration::EndCelebration() {
    if (card) card->set_active(false);
    if (confetti) confetti->Yeah = false;
}

}  // namespace entry
