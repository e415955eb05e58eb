/*
 * Answers a touch on a wrong card: the object is shaken, the picked answer goes to the research
 * log and the wrong count is raised on playerData. An unwired field is reported as a programming
 * error and the other steps still run. The running tween's id and the resting position are kept
 * between touches, so repeated touches do not make the object drift.
 */
#include "games/cards/WrongChoice.h"

#include "platform/engine/Engine.h"
#include "platform/services/Random.h"
#include "platform/tween/Tweens.h"
#include "records/PlayerData.h"
#include "research/EventLog.h"
#include "research/Research.h"

namespace games::cards {

const engine::Operations& WrongChoice::operations() const {
    static const auto table =
        engine::Operations::of<WrongChoice>("WrongChoice", {{"onClickWrong", &WrongChoice::onClickWrong}});
    return table;
}

void WrongChoice::onClickWrong() {
    shake();
    research::events().picked(answer);
    if (playerData)
        playerData->WrongClickCount();
    else
        engine::current().report_programming_error("WrongChoice: playerData is not wired in the scene");
}

void WrongChoice::shake() {
    if (!wb) {
        engine::current().report_programming_error(
            "WrongChoice: wb, the object to shake, is not wired in the scene");
        return;
    }
    // A second touch during a shake starts over from where the object rests, not from
    // wherever the first shake had thrown it.
    if (tween::running(shaking_))
        tween::cancel(shaking_);
    else
        rest_ = wb->transform().local_position;
    engine::Transform* moved = &wb->transform();
    const engine::Vec3 rest = rest_;
    // The value falls from 1 to 0 in 0.4 s and scales the random offset: at left = 0.5, x stays
    // within 0.25 and y within 0.05 of rest, while z has no amplitude. The finishing callback puts
    // back the exact resting place.
    shaking_ = tween::value(
        *wb, 1, 0, kShakeSeconds, tween::ease::linear,
        [moved, rest](float left) {
            engine::Random& random = engine::random();
            const engine::Vec3 a = kShakeAmplitude * left;
            moved->local_position = rest + engine::Vec3{random.range(-a.x, a.x), random.range(-a.y, a.y),
                                                        random.range(-a.z, a.z)};
        },
        [moved, rest] { moved->local_position = rest; });
}

}  // namespace games::cards
