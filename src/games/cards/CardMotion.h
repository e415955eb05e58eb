#pragma once

#include "platform/engine/Math.h"

namespace engine {
class GameObject;
}

/// The motions the card screens share: the springy slide of a stack and the two-turn spin.
namespace games::cards::motion {

/// Where a stack rests while it is asked.
inline constexpr engine::Vec3 kShown{0, 1, -2};
inline constexpr float kSlideSeconds = 2;
inline constexpr float kSpinSeconds = 2;

/// Slides the object to a world position over two seconds on tween::ease::spring, the
/// curve that overshoots the target and settles.
void slide(engine::GameObject* object, engine::Vec3 target);
/// Turns the card twice about its own depth axis over two seconds (default curve).
void spin(engine::GameObject* card);

}  // namespace games::cards::motion
