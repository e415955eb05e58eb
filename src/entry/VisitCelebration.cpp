/*
 * Carries the news of a finished visit into the next scene and celebrates it there. announce
 * leaves a named object that survives the load; start finds it, removes it, counts the completed
 * games and picks card, confetti and sounds by that count. EndCelebration runs after a delay and
 * takes the card and confetti away.
 */
#include "entry/VisitCelebration.h"

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "presentation/Window_Confetti.h"
#include "records/Guide.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"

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

int VisitCelebration::completed_games() {
    // Counts in the record whose number is current now, so this has to run before another record
    // is opened.
    const std::int32_t session = engine::prefs().get_int(records::key::Session);
    int completed = 0;
    // Each comparison adds 1 or 0: with only the shapes and cards marks set to completed, the sum
    // is 2.
    for (const records::RecordKey* mark : {&records::keys::shapes_finished, &records::keys::cards_finished,
                                           &records::keys::finished_360, &records::keys::emotions_finished})
        completed +=
            engine::prefs().get_string(records::session_key(*mark, session)) == records::kCompletedMark;
    return completed;
}

std::string VisitCelebration::praise_for(int completed) {
    switch (completed) {
        case 4:
            return "Dört oyunu da bitirdin! ★ ★ ★ ★";
        case 3:
            return "Üç oyunu bitirdin! ★ ★ ★";
        case 2:
            return "İki oyunu bitirdin! ★ ★";
        // Stands for 1; start returns before asking for the praise of 0.
        default:
            return "Bir oyunu bitirdin! ★";
    }
}

void VisitCelebration::start() {
    engine::GameObject* news = engine::current().find(kNews);
    if (!news) return;
    // Removed before the early return below, so that a later menu does not celebrate the same
    // visit again.
    engine::current().destroy(*news);
    const int completed = completed_games();
    engine::log().line("visit celebration: " + std::to_string(completed) + " of 4 games completed");
    if (completed == 0) return;  // nothing was completed, so nothing is praised
    if (subtitle) subtitle->text = praise_for(completed);
    if (card) card->set_active(true);
    if (confetti) confetti->Yeah = true;
    if (applause) applause->play();
    // The guide's voice says that all four games are done.
    const records::Guide guide = records::chosen_guide(engine::prefs());
    engine::Sound* praise = guide == records::Guide::Girl  ? girlPraise
                            : guide == records::Guide::Boy ? boyPraise
                                                           : nullptr;
    // With three games done, the card and applause still come, but no voice. Without a chosen
    // guide there is no voice either.
    if (praise && completed == 4) praise->play();
    // The name must match the entry in operations().
    invoke("EndCelebration", kSeconds);
}

void VisitCelebration::EndCelebration() {
    if (card) card->set_active(false);
    if (confetti) confetti->Yeah = false;
}

}  // namespace entry
