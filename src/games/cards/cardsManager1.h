#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "games/cards/Question1.h"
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
class PlayerData;
}
namespace ui {
class Slider;
class Text;
}  // namespace ui

namespace games::cards {

/// The Cards game: draws a question, slides its stack in, spins its cards, speaks it and
/// shows its choices; thirteen right answers complete the play. "CardPlay" picks the set
/// (1: questions, 2: questions_new) and is read afresh by every step.
class cardsManager1 : public engine::Component {
public:
    /// Right answers that complete a play.
    static constexpr int kAnswersToFinish = 13;

    std::vector<Question1> questions;
    std::vector<Question1> questions_new;
    /// Class-wide: both emptied at creation and when the scene unloads (they point into
    /// it), the mode's filled on the first frame, so each visit of the scene plays the
    /// whole set; a record leaves only after its right answer.
    static std::vector<Question1*> unansweredQuestions;
    static std::vector<Question1*> unansweredQuestions_new;
    Question1* currentQuestion = nullptr;
    Question1* currentQuestion_new = nullptr;
    presentation::Window_Confetti* confetti = nullptr;
    float timeBetweenQuestions = 1;
    std::int32_t x = 0;
    engine::GameObject* BitisEkrani = nullptr;
    engine::GameObject* Balloons = nullptr;
    engine::GameObject* videoFrame = nullptr;
    ui::Text* timeText = nullptr;
    ui::Text* touchText = nullptr;
    records::PlayerData* pd = nullptr;
    engine::DateTime date1;
    engine::DateTime date2;
    double seconds = 0;
    std::int32_t touchCounter = 0;
    presentation::VideoManager* videoManager = nullptr;
    ui::Slider* countSlider = nullptr;
    ui::Text* countText = nullptr;
    engine::Sound* endClaps = nullptr;
    engine::Sound* trueClickSound = nullptr;
    engine::GameObject* homePanel = nullptr;
    std::int32_t timeScale = 1;

    void TrueOptionClicked();
    void SetTime();
    void MoveBalloons();
    void RouterCards();
    void HomePanelOpen();
    void HomePanelClose();
    void RouterCardsButton();
    void GoHome();
    void ExitApp();
    /// Every other way out of the play (home panel screens, restart, quit) records it as
    /// left as the router button does (mark, seconds, touches), once, unless the play was
    /// completed; `way` is a records::way_out name.
    void LeavePlay(std::string_view way);

    void CallGirl();
    void CallBoy();
    void HideGirl();
    void HideBoy();
    void Phase();
    void Rotator();
    void PlayAudio();
    void ConfettiOff();

    engine::Routine TransitionToNextQuestion();

    /// The question on screen in the mode "CardPlay" gives now; null in any other mode.
    Question1* mode_question();

    const engine::Operations& operations() const override;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;
    void on_application_quit() override;

private:
    void forget_questions();
    void record_left(std::string_view way);
    bool left_recorded_ = false;
    struct Mode {
        std::vector<Question1>* set;
        std::vector<Question1*>* remaining;
        Question1** current;
    };
    /// The row of the mode table for "CardPlay" as it reads now; nulls for any other value.
    Mode mode();
    void SetCurrentQuestion();
    void store_play_time();
    void count_touches();
    void show_progress();
};

}  // namespace games::cards
