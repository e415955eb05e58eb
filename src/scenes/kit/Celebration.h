#pragma once

#include <string>

#include "platform/ui/Builders.h"

namespace engine {
class GameObject;
class Scene;
class Sound;
}  // namespace engine
namespace presentation {
class SpokenHint;
class VideoManager;
class Window_Confetti;
}  // namespace presentation

/// Scene pieces every game shares, so that they look and sound the same.
namespace scenes::kit {

/// The guide character's frame (hidden at start) with its VideoManager wired to both
/// guides' clips and voices. The frame object is named "videoFrame".
struct GuideVideo {
    presentation::VideoManager* manager = nullptr;
    engine::GameObject* frame = nullptr;
};
/// `hidden_after`: the seconds from starting the video to the game hiding the frame; the
/// frame then fades out just before, so the clip is never cut off. 0: never hidden on a
/// timer.
GuideVideo add_guide_video(engine::Scene& scene, engine::GameObject& canvas, const ui::Rect& where,
                           double hidden_after = 0);

/// The game's spoken instruction in both guides' voices (voices/girl_hint_NAME.ogg and
/// voices/boy_hint_NAME.ogg), said after the greeting and after a long pause.
presentation::SpokenHint& add_spoken_hint(engine::Scene& scene, const std::string& game);

/// The end screen "BitisEkrani" (hidden at start: a dimmed screen with a big praise card),
/// the rising balloons "Balloons" and the applause.
///
/// Balloons is a UI group whose Transform position is its place on the canvas in layout
/// units from the canvas centre (y up): the games move it with tween::move_to to
/// (0, 2080, 0), above the top edge, and it starts below the bottom edge.
struct EndScreen {
    engine::GameObject* panel = nullptr;
    engine::GameObject* balloons = nullptr;
    engine::Sound* applause = nullptr;
};
EndScreen add_end_screen(engine::Scene& scene, engine::GameObject& canvas, std::string title = "Tebrikler!",
                         std::string subtitle = "Oyunu bitirdin!");

/// Where Balloons waits until it rises.
inline constexpr engine::Vec3 kBalloonsStart{0, -1400, 0};

/// A full-screen confetti layer on top of the canvas, with its piece template and colours.
presentation::Window_Confetti& add_confetti(engine::Scene& scene, engine::GameObject& canvas);

}  // namespace scenes::kit
