/*
 * Restarts the Cards game from a button: the running play is recorded as left, the choices panel
 * is hidden and the active scene is loaded again by its own build index.
 */
#include "games/cards/makeTrue.h"

#include "games/cards/cardsManager1.h"
#include "platform/engine/Engine.h"
#include "records/WayOut.h"

namespace games::cards {

const engine::Operations& makeTrue::operations() const {
    static const auto table =
        engine::Operations::of<makeTrue>("makeTrue", {{"TrueOptionClicked", &makeTrue::TrueOptionClicked}});
    return table;
}

void makeTrue::TrueOptionClicked() {
    trueClicked = true;
    // LeavePlay records nothing when the play is already complete, so a restart then is just a
    // reload.
    if (Cm) Cm->LeavePlay(records::way_out::Restart);
    // Always the mode-1 slot, whatever "CardPlay" says.
    if (Cm && Cm->currentQuestion && Cm->currentQuestion->panels)
        Cm->currentQuestion->panels->set_active(false);
    engine::Engine& e = engine::current();
    e.load_scene(e.active_scene().build_index());
}

}  // namespace games::cards
