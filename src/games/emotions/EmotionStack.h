#pragma once

#include <string>

namespace engine {
class GameObject;
class Sound;
}  // namespace engine

namespace games::emotions {

/// One question panel of the Emotions game: the page with its faces, hidden until drawn,
/// and the spoken prompt in each guide's voice.
struct EmotionStack {
    engine::GameObject* panel = nullptr;
    engine::Sound* AudioKız = nullptr;    ///< the prompt in the girl guide's voice
    engine::Sound* AudioErkek = nullptr;  ///< the prompt in the boy guide's voice
    std::string stimulus;                 ///< the asked emotion's code ("emotion:happy")
};

}  // namespace games::emotions
