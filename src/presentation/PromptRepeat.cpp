#include "presentation/PromptRepeat.h"

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"

namespace presentation {

void PromptRepeat::update() {
    const double now = engine::current().time();
    engine::Sound* question = prompt ? prompt() : nullptr;
    // A new question, a touch or the question still being said: the pause starts again.
    if (question != asked_ || engine::input().landing_touch_count() > 0 ||
        (question && question->is_playing())) {
        asked_ = question;
        due_ = now + again_after;
        return;
    }
    if (!question || now < due_) return;
    question->play();
    due_ = now + again_after;
}

}  // namespace presentation
