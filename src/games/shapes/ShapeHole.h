#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {
class Component;
class GameObject;
class Transform;
struct ObjectTemplate;
}  // namespace engine

namespace games::shapes {

class GameManager;

/// The tags of the three kinds of shape.
inline constexpr std::string_view kSquareTag = "Kare";
inline constexpr std::string_view kTriangleTag = "Ucgen";
inline constexpr std::string_view kCircleTag = "Yuvarlak";

/// The flash of a hole's floor at a right move. Green is 255 on purpose: the drawing clamps it.
inline constexpr engine::Color kFlashGreen{0, 255, 0, 1};
inline constexpr engine::Color kFloorBlack{0, 0, 0, 1};
/// A right move's flash lasts this long before "siyah".
inline constexpr double kFlashSeconds = 0.4;

/// Copies one of the first three templates, drawn uniformly, at the spawn point's
/// position and rotation. Returns the new shape, or null when the wiring is incomplete.
engine::GameObject* create_random_shape(const std::vector<const engine::ObjectTemplate*>& objects,
                                        const engine::Transform* spawn);

/// Sets the surface colour of a floor. Every floor draws with its own colour, so the
/// change shows on that floor only.
void paint_floor(engine::GameObject* floor, engine::Color color);

/// What a hole knows: its floor, the shape templates, the spawn point and the controller.
struct HoleWiring {
    engine::GameObject* floor = nullptr;
    const std::vector<const engine::ObjectTemplate*>* objects = nullptr;
    engine::Transform* spawn = nullptr;
    GameManager* gm = nullptr;
    engine::Component* wrong_sign = nullptr;  ///< "Show" at a wrong move: seen without sound
};

/// Judges an object entering a hole by its tag. The hole's own kind is a right move:
/// green floor, the shape destroyed, PositiveCount, "siyah" on `hole` after 0.4 s and a
/// new random shape at the spawn point. The other two kinds are a wrong move: NegativeCount,
/// "Yanlış!" in the log and the hole's wrong sign; the shape stays. Any other tag is ignored.
void judge_entering(engine::Component& hole, std::string_view own_tag, engine::GameObject& entering,
                    const HoleWiring& wiring);

}  // namespace games::shapes
