#pragma once

#include <memory>
#include <vector>

#include "games/cards/Question.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace ui {
class Text;
}

namespace games::cards {

/// A fact-card cycle: shows one card not yet shown in this pass; either answer reloads the
/// scene after a pause, and the next load draws from what is left. The pass lives in a
/// class-wide list for the whole run, across reloads; it is refilled when it runs empty.
class cardsManager : public engine::Component {
public:
    std::vector<Question> questions;
    /// Class-wide; its cards are copies, so they outlive the scene that filled the list.
    static std::vector<std::shared_ptr<const Question>> unansweredQuestions;
    std::shared_ptr<const Question> currentQuestion;
    ui::Text* factText = nullptr;
    float timeBetweenQuestions = 1;

    void UserSelectTrue();
    void UserSelectFalse();
    engine::Routine TransitionToNextQuestion();

    const engine::Operations& operations() const override;

protected:
    void start() override;

private:
    void SetCurrentQuestion();
};

}  // namespace games::cards
