#pragma once

#include "platform/engine/Component.h"

namespace games::emotions {

/// Marks a face that does not show the asked emotion. It has no behaviour: the face's
/// button reports the wrong answer through a WrongClickEmotion.
class Emotion_False : public engine::Component {};

}  // namespace games::emotions
