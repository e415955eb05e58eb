#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"
#include "platform/services/Clock.h"

namespace engine {
class GameObject;
class Sound;
class Transform;
}  // namespace engine
namespace presentation {
class VideoManager;
}
namespace records {
class Manager360;
}
namespace ui {
class Button;
class Slider;
class Text;
}  // namespace ui

namespace games::throwing {

/// The Throwing game ("360"): the throw button sends the waiting throwable to the aim
/// point; the targets judge the strike by colour and bring the next throwable. Every 4th
/// right hit up to the 12th turns the view by a third of a circle; the 15th completes the
/// game (records, applause, end screen, balloons, "Router360" five seconds later).
class throw360 : public engine::Component {
public:
    engine::Transform* target = nullptr;  ///< the aim point, read at each click
    bool shot = false;                    ///< a throw is under way (cleared by the target struck)
    bool thereIS = false;                 ///< a throwable waits at the spawn point
    engine::GameObject* spawnLocationn = nullptr;
    engine::GameObject* Balloons = nullptr;
    engine::GameObject* BitisEkrani = nullptr;
    engine::GameObject* videoFrame = nullptr;
    engine::GameObject* CamHolder = nullptr;
    engine::GameObject* turningArrow = nullptr;
    std::vector<const engine::ObjectTemplate*> objects;  ///< throwables; the first three are drawn from
    engine::Transform* spawnLocation = nullptr;
    ui::Button* Throw = nullptr;
    ui::Text* countText = nullptr;
    std::int32_t count = 0;  ///< score in points
    engine::Sound* splash = nullptr;
    engine::Sound* wrongSplash = nullptr;
    engine::DateTime date1;
    engine::DateTime date2;
    records::Manager360* m360 = nullptr;
    std::int32_t positive = 0;
    std::int32_t negative = 0;
    float turnSpeed = 0;
    std::int32_t touchCounter = 0;  ///< starts from the scene's value; never reset
    presentation::VideoManager* videoManager = nullptr;
    ui::Slider* countSlider = nullptr;
    ui::Text* sliderText = nullptr;
    engine::Sound* endClaps = nullptr;
    engine::GameObject* homePanel = nullptr;

    static constexpr std::int32_t kRightHitsToWin = 15;
    static constexpr float kThrowSeconds = 7;
    static constexpr double kButtonPause = 0.3;  ///< throw to the button being usable again
    static constexpr double kGuideDelay = 0.01;
    static constexpr double kGuideShown = 4;
    static constexpr float kTurnDegrees = 120;
    static constexpr float kTurnSpeed = 100;        ///< degrees per second
    static constexpr float kArrowStep = -3;         ///< degrees per frame
    static constexpr double kEndScreenSeconds = 5;  ///< completion to the router scene
    static constexpr float kBalloonSeconds = 9;
    /// A throw that has struck nothing by then has missed: it goes and the next one comes.
    static constexpr double kMissSeconds = 3;

    void ButtonOnClick();
    void trueback();
    void SetCountText();
    void PositiveCount();
    void NegativeCount();
    void SplashSound();
    void WrongSplashSound();
    void CamRotator();
    void MoveBalloons();
    void Router360();
    void Router360Button();
    void HomePanelOpen();
    void HomePanelClose();
    /// Leaves the play for the router as its button does, the event log naming `way`
    /// (a records::way_out name).
    void leave_for_router(std::string_view way);
    void CallGirl();
    void CallBoy();
    void HideGirl();
    void HideBoy();

    /// Where a throw now flies: the aim point as it stands once the view has finished
    /// any turn under way, so that a throw made during a turn still meets the boards.
    engine::Vec3 aim_point() const;

    const engine::Operations& operations() const override;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void on_application_quit() override;

private:
    /// Left mark, seconds and touches, once per play.
    void record_left(std::string_view way);
    bool left_recorded_ = false;
    void count_touches();
    /// Removes a throw that flew past every target and brings the next throwable, so the
    /// game is never left without a ball. A miss counts neither right nor wrong.
    void clear_missed_throw();
    void complete();
    /// Stores the whole seconds since date1 (truncated) under "PlayTime360".
    void store_play_time();
    void wired() const;

    float view_yaw_goal_ = 0;  ///< the camera holder's yaw once its turns have ended
    engine::GameObject* thrown_ = nullptr;
    double thrown_at_ = 0;
};

}  // namespace games::throwing
