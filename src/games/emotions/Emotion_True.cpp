/*
 * Turns a touch on the right face into a logged answer and a call to the manager, which counts it
 * and moves the game on.
 */
#include "games/emotions/Emotion_True.h"

#include "games/emotions/ManagerEmotions.h"
#include "platform/engine/Engine.h"
#include "research/EventLog.h"
#include "research/Research.h"

namespace games::emotions {

const engine::Operations& Emotion_True::operations() const {
    static const auto table =
        engine::Operations::of<Emotion_True>("Emotion_True", {{"TrueClicked", &Emotion_True::TrueClicked}});
    return table;
}

void Emotion_True::TrueClicked() {
    if (!manager) {
        engine::current().report_programming_error("Emotion_True on \"" + object().name() +
                                                   "\": the scene did not wire its manager");
        return;
    }
    // Logged before the manager decides, so a touch after the game is won is still logged although
    // it is not counted.
    research::events().picked(answer);
    manager->TrueClicked();
}

}  // namespace games::emotions
