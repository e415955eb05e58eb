/*
 * Shows one random fact card per scene load and removes it from the pass once it is answered.
 * start() fills the class-wide list if it is empty and draws a card; an answer starts the
 * transition, which drops the card, waits and reloads the scene. Since the list outlives the
 * reload, three cards give three loads without a repeat, and the fourth load begins a new pass.
 */
#include "games/cards/cardsManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/services/Random.h"
#include "platform/ui/Text.h"

namespace games::cards {

std::vector<std::shared_ptr<const Question>> cardsManager::unansweredQuestions;

const engine::Operations& cardsManager::operations() const {
    static const auto table = engine::Operations::of<cardsManager>(
        "cardsManager",
        {{"UserSelectTrue", &cardsManager::UserSelectTrue},
         {"UserSelectFalse", &cardsManager::UserSelectFalse}},
        {{"TransitionToNextQuestion", &cardsManager::TransitionToNextQuestion}});
    return table;
}

void cardsManager::start() {
    if (unansweredQuestions.empty())
        for (const Question& question : questions)
            unansweredQuestions.push_back(std::make_shared<Question>(question));
    SetCurrentQuestion();
}

void cardsManager::SetCurrentQuestion() {
    if (unansweredQuestions.empty()) {
        engine::current().report_programming_error("cardsManager: the scene gave no fact cards in questions");
        return;
    }
    // The index relies on range leaving out its upper end: with three cards left it must give 0 to
    // 2.
    const int index = engine::random().range(0, static_cast<int>(unansweredQuestions.size()));
    currentQuestion = unansweredQuestions[static_cast<std::size_t>(index)];
    if (factText) factText->text = currentQuestion->fact;
}

void cardsManager::UserSelectTrue() {
    start_routine("TransitionToNextQuestion");
}

void cardsManager::UserSelectFalse() {
    start_routine("TransitionToNextQuestion");
}

engine::Routine cardsManager::TransitionToNextQuestion() {
    // Compares pointers, not texts, so two cards with the same fact are removed one at a time. A
    // second answer during the pause finds its card already gone and removes nothing more.
    auto found = std::find(unansweredQuestions.begin(), unansweredQuestions.end(), currentQuestion);
    if (found != unansweredQuestions.end()) unansweredQuestions.erase(found);
    co_await engine::wait_seconds(timeBetweenQuestions);
    engine::Engine& e = engine::current();
    e.load_scene(e.active_scene().build_index());
}

}  // namespace games::cards
