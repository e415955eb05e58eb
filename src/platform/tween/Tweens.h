#pragma once

#include <functional>

#include "platform/engine/Math.h"
#include "platform/engine/Tween.h"
#include "platform/tween/Ease.h"

namespace engine {
class GameObject;
}

/// Motions of objects over time, run by the current engine's TweenRunner in game time
/// (time_scale slows or pauses them). Each starts from the object's value at the call,
/// belongs to the object and ends silently when the object leaves the scene. The last
/// frame of a motion sets its end value exactly, then on_complete runs.
/// Every function returns an id for cancel() and running().
namespace tween {

using Id = engine::TweenRunner::Id;
using engine::Ease;
using engine::Vec3;
using Done = std::function<void()>;

/// Moves the object to a world position over `seconds`.
Id move_to(engine::GameObject& object, Vec3 world_target, float seconds, Ease ease = ease::out_expo,
           Done on_complete = {});
/// Moves the object to a position relative to its parent over `seconds`.
Id move_local_to(engine::GameObject& object, Vec3 local_target, float seconds, Ease ease = ease::out_expo,
                 Done on_complete = {});
/// Turns the object by Euler angles in degrees (added to its local angles) over `seconds`.
Id rotate_by(engine::GameObject& object, Vec3 euler_degrees, float seconds, Ease ease = ease::out_expo,
             Done on_complete = {});
/// Turns the object by Euler angles at a steady speed: it takes the largest angle divided
/// by `degrees_per_second` seconds.
Id rotate_by_speed(engine::GameObject& object, Vec3 euler_degrees, float degrees_per_second,
                   Done on_complete = {});
/// Scales the object to a local scale over `seconds`.
Id scale_to(engine::GameObject& object, Vec3 target, float seconds, Ease ease = ease::out_expo,
            Done on_complete = {});
/// Shakes the local position around where it is: `vibrato` jolts a second, each up to
/// `strength` per axis, fading to nothing; a jolt turns from the last one by up to
/// `randomness` degrees (0 to 180). Ends exactly at the starting position.
Id shake_position(engine::GameObject& object, float seconds, Vec3 strength, int vibrato = 10,
                  float randomness = 90, Done on_complete = {});
/// A springy swell of the local scale: `punch` is added at the first peak, then the scale
/// swings back and forth `vibrato` times a second with a fading amplitude; `elasticity`
/// (0 to 1) is how far the swings go below the start. Ends exactly at the starting scale.
/// Example: punch (0.1, 0.1, 0) over 0.5 s grows a panel by 10 % and settles.
Id punch_scale(engine::GameObject& object, Vec3 punch, float seconds, int vibrato = 10, float elasticity = 1,
               Done on_complete = {});
/// Any value: calls apply with the eased value from `from` to `to` every frame for `seconds`,
/// as long as `owner` is in the scene.
Id value(engine::GameObject& owner, float from, float to, float seconds, Ease ease,
         std::function<void(float)> apply, Done on_complete = {});

/// Stops a motion where it is (on_complete is not called). Unknown or ended ids are ignored.
void cancel(Id id);
/// True while the motion runs.
bool running(Id id);

}  // namespace tween
