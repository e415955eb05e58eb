/*
 * Records a touch on a wrong face in two places: the research event log gets the picked answer
 * code, then the recorder counts one wrong answer.
 */
#include "games/emotions/WrongClickEmotion.h"

#include "platform/engine/Engine.h"
#include "records/EmotionData.h"
#include "research/EventLog.h"
#include "research/Research.h"

namespace games::emotions {

const engine::Operations& WrongClickEmotion::operations() const {
    static const auto table = engine::Operations::of<WrongClickEmotion>(
        "WrongClickEmotion", {{"onClickWrong", &WrongClickEmotion::onClickWrong}});
    return table;
}

void WrongClickEmotion::onClickWrong() {
    // Returning before the event keeps the two in step: an unwired face adds neither an event nor
    // a count.
    if (!ed) {
        engine::current().report_programming_error("WrongClickEmotion on \"" + object().name() +
                                                   "\": the scene did not wire its recorder (ed)");
        return;
    }
    research::events().picked(answer);
    ed->WrongClickCount();
}

}  // namespace games::emotions
