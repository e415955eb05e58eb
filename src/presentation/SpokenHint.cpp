/*
 * Plays the chosen guide's voice first_after seconds after start(), then again after each
 * again_after seconds without a touch. Touches before the first hint do not delay it, since
 * update() moves due_ on a touch only once said_ is set.
 */
#include "presentation/SpokenHint.h"

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/store/PrefsStore.h"
#include "records/Guide.h"
#include "records/Keys.h"

namespace presentation {

engine::Sound* SpokenHint::voice() const {
    const records::Guide guide = records::chosen_guide(engine::prefs());
    return guide == records::Guide::Girl ? girl : guide == records::Guide::Boy ? boy : nullptr;
}

void SpokenHint::quiet() {
    engine::Sound* hint = voice();
    if (hint && hint->is_playing()) hint->stop();
}

void SpokenHint::start() {
    due_ = engine::current().time() + first_after;
}

void SpokenHint::update() {
    const double now = engine::current().time();
    // After the first time, every touch is a move: the pause counts from the latest.
    if (said_ && engine::input().landing_touch_count() > 0) due_ = now + again_after;
    if (now < due_) return;
    // Set, and the next time fixed, even when voice() gives null: a missing voice stays silent but
    // keeps the same timing.
    said_ = true;
    due_ = now + again_after;
    if (engine::Sound* hint = voice()) hint->play();
}

}  // namespace presentation
