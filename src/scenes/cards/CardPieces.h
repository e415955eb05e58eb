#pragma once

#include <array>
#include <string>

#include "platform/engine/Math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

/// Scene pieces the Cards screens share.
namespace scenes::cards {

/// Where the four cards of a stack sit in it, in layout units from the stack's centre.
inline constexpr float kCardSpacing = 350;
inline constexpr engine::Vec2 kCardSize{300, 400};
/// Where stacks wait before they slide in: right of the screen, in world units.
inline constexpr engine::Vec3 kStackWaiting{43, 1, -2};

/// The canvas with its click sound and a soft background.
engine::GameObject& card_canvas(engine::Scene& scene);

/// A stack of four picture cards (assets/cards/pictures/NAME.png) placed by its world
/// position; the cards are returned in `cards`, left to right.
engine::GameObject& card_stack(engine::Scene& scene, engine::GameObject& canvas, const std::string& name,
                               const std::array<std::string, 4>& pictures,
                               std::array<engine::GameObject*, 4>& cards);

/// The canvas place of card `index` (0-3) of a stack resting at world (0, 1, -2).
engine::Vec2 card_slot(int index);

/// A rounded speech banner at the bottom of the screen with the spoken question.
void question_banner(engine::Scene& scene, engine::GameObject& parent, const std::string& text);

}  // namespace scenes::cards
