#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/services/Clock.h"

namespace engine {
class GameObject;
class Sound;
class Transform;
struct ObjectTemplate;
}  // namespace engine
namespace presentation {
class VideoManager;
}
namespace records {
class DataShapes;
}

namespace games::shapes {

/// The Shapes game: after the guide's greeting it creates the first shape at the spawn
/// point; the holes report right and wrong moves. The tenth right move ends the game (end
/// screen, balloons, applause, records, "RouterShapes" five seconds later); the router
/// button leaves at once, the home button leaves for "Entry".
class GameManager : public engine::Component {
public:
    std::vector<const engine::ObjectTemplate*> objects;  ///< shape templates; the first three are drawn from
    engine::Transform* spawn = nullptr;
    std::int32_t positive = 0;  ///< right moves in this play
    std::int32_t negative = 0;  ///< wrong moves in this play
    engine::GameObject* Balloons = nullptr;
    engine::GameObject* BitisEkrani = nullptr;
    engine::GameObject* videoFrame = nullptr;
    records::DataShapes* ds = nullptr;
    engine::DateTime date1;  ///< the game's first frame
    engine::DateTime date2;  ///< when the game was completed or left
    presentation::VideoManager* videoManager = nullptr;
    engine::Sound* endClaps = nullptr;
    engine::Sound* trueClickSound = nullptr;
    engine::GameObject* homePanel = nullptr;

    static constexpr std::int32_t kMovesToWin = 10;
    static constexpr double kGuideDelay = 0.01;     ///< first frame to the guide video, seconds
    static constexpr double kGuideShown = 4;        ///< the video frame stays this long
    static constexpr double kEndScreenSeconds = 5;  ///< completion to the router scene
    static constexpr float kBalloonSeconds = 9;

    void PositiveCount();
    void NegativeCount();
    void MoveBalloons();
    void RouterShapes();
    void RouterShapesButton();
    void GoHome();
    void HomePanelOpen();
    void HomePanelClose();
    void CallGirl();
    void CallBoy();
    void HideGirl();
    void HideBoy();
    void HidePanel();

    const engine::Operations& operations() const override;

protected:
    void start() override;
    void on_application_quit() override;

private:
    /// Left mark and seconds, once per play; `way` is a records::way_out name.
    void record_left(std::string_view way);
    bool left_recorded_ = false;
    void complete();
    void hide_guide_and_create_first_shape();
    /// date2 ← now; whole seconds since date1 (truncated) under "PlayTimeShapes".
    void store_play_time();
    bool wired() const;
};

}  // namespace games::shapes
