#include "app/autoplay/Players.h"

#include <string>

#include "platform/services/Log.h"

namespace app::autoplay {

namespace {

constexpr const char* kGame = "Cards 1";
constexpr const char* kRouter = "RouterCards";
constexpr int kAnswers = 13;
/// A question's choices appear 4.6 s after it is drawn, and the next question is drawn a
/// second after a right answer; anything much slower means the game is stuck.
constexpr double kChoicesWithin = 12;
/// The end screen waits a second for the confetti and five more before the menu.
constexpr double kRouterWithin = 10;

bool choices_shown(PlayContext& context) {
    return context.runner.find_shown("TrueOptionClicked") != nullptr;
}

bool stuck(PlayContext& context, const std::string& what) {
    context.log.line("autoplay: Cards 1: " + what + " (scene \"" + context.scene() + "\")");
    return false;
}

}  // namespace

/// Answers the Cards game's thirteen questions as a child would: waits for each
/// question's choices, now and then touches a wrong card first, then the right one.
bool play_cards(PlayContext& context) {
    for (int answered = 0; answered < kAnswers; ++answered) {
        if (!context.wait_until([&] { return context.scene() != kGame || choices_shown(context); },
                                kChoicesWithin))
            return stuck(context,
                         "the choices of question " + std::to_string(answered + 1) + " did not appear");
        if (context.scene() != kGame) return stuck(context, "the game ended before its thirteenth answer");
        if (context.random.range(0, 4) == 0 && !context.step("click onClickWrong")) return false;
        context.step("wait " +
                     std::to_string(0.7 + 0.1 * context.random.range(0, 6)));  // a child listens first
        if (!context.step("click TrueOptionClicked")) return false;
    }
    if (!context.wait_until([&] { return context.left_for_router(kRouter); }, kRouterWithin))
        return stuck(context, "\"RouterCards\" did not load after the thirteenth answer");
    context.log.line("autoplay: Cards 1 answered thirteen questions; \"RouterCards\" loaded");
    return true;
}

}  // namespace app::autoplay
