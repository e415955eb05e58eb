#pragma once

#include <string>

namespace engine {
class GameObject;
class Sound;
}  // namespace engine

namespace games::cards {

/// One question of the Cards game: a stack of four cards that slides in and spins, the
/// panel with its answer choices and the spoken question. Wired by the scene.
struct Question1 {
    engine::GameObject* stacks = nullptr;
    engine::GameObject* panels = nullptr;
    engine::GameObject* card1 = nullptr;
    engine::GameObject* card2 = nullptr;
    engine::GameObject* card3 = nullptr;
    engine::GameObject* card4 = nullptr;
    engine::Sound* Audio = nullptr;
    std::string stimulus;      ///< the question and its cards as a code ("card:s1_01:cat,fish,bird,rabbit")
    std::string right_answer;  ///< the right card's picture as an answer code ("card:cat")
};

}  // namespace games::cards
