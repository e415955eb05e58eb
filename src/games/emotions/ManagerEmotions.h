#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "games/emotions/EmotionStack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/services/Clock.h"

namespace engine {
class GameObject;
class Sound;
}  // namespace engine
namespace presentation {
class VideoManager;
class Window_Confetti;
}  // namespace presentation
namespace records {
class EmotionData;
}
namespace ui {
class Slider;
class Text;
}  // namespace ui

namespace games::emotions {

/// The Emotions game: after the guide's video it shows one question panel at a time and
/// plays its prompt in the chosen guide's voice; touching the face with the asked emotion
/// is a correct answer. Ten correct answers end the game (confetti, end screen, balloons,
/// applause, then "RouterEmotions"); the router button leaves at once. Counts every touch.
class ManagerEmotions : public engine::Component {
public:
    std::vector<EmotionStack> stack;  ///< every panel of the game, in scene order
    /// The panels not yet answered in this play; shared by every instance, refilled from
    /// `stack` on each visit of the scene. Points into `stack`.
    inline static std::vector<EmotionStack*> stacks;
    EmotionStack* currentPanel = nullptr;
    std::int32_t x = 0;  ///< correct answers so far
    records::EmotionData* ed = nullptr;
    engine::DateTime date1;  ///< the game's first frame
    engine::DateTime date2;  ///< the last time measurement
    ui::Slider* countSlider = nullptr;
    ui::Text* countText = nullptr;
    ui::Text* touchText = nullptr;
    std::int32_t touchCounter = 0;  ///< starts from the scene's value; never reset
    presentation::Window_Confetti* confetti = nullptr;
    engine::GameObject* BitisEkrani = nullptr;
    engine::GameObject* Balloons = nullptr;
    engine::GameObject* videoFrame = nullptr;
    engine::Sound* endClaps = nullptr;
    engine::Sound* trueClickSound = nullptr;
    presentation::VideoManager* videoManager = nullptr;
    engine::GameObject* homePanel = nullptr;

    static constexpr std::int32_t kAnswersToWin = 10;
    static constexpr double kGuideDelay = 1;        ///< scene start to the guide video, seconds
    static constexpr double kGuideShown = 3.5;      ///< the video frame stays this long
    static constexpr double kBetweenQuestions = 2;  ///< no panel between two questions
    static constexpr double kConfettiSeconds = 1;
    static constexpr double kEndScreenSeconds = 5;  ///< end screen to the router scene
    static constexpr float kBalloonSeconds = 9;

    void TrueClicked();
    void SetCurrentPanel();
    void MoveBalloons();
    void RouterEmotions();
    void HomePanelOpen();
    void HomePanelClose();
    void RouterEmotionsButton();
    void CallGirl();
    void CallBoy();
    void HideGirl();
    void HideBoy();
    void HidePanel();
    void ConfettiOff();
    engine::Routine TransitionToNextQuestion();

    const engine::Operations& operations() const override;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void on_application_quit() override;

private:
    /// Left mark, seconds and touches, once per play; `way` is a records::way_out name.
    void record_left(std::string_view way);
    bool left_recorded_ = false;
    void show_first_panel();
    void silence_guide();
    static void silence_prompt(EmotionStack* panel);
    void count_touches();
    void show_progress();
    /// Stores the whole seconds since date1 (truncated) under "PlayTimeEmotions".
    void store_play_time();
    void store_touch_count();
    bool wired() const;
};

}  // namespace games::emotions
