/*
 * Runs one play of the question game as a chain of timed steps. awake and start settle the set and
 * fill its remaining list, SetCurrentQuestion draws a record and schedules Phase, Rotator and
 * PlayAudio, and TrueOptionClicked either starts TransitionToNextQuestion or, at thirteen, stores
 * the results and lets ConfettiOff open the end screen. The steps find their question through
 * mode(), so a change of "CardPlay" also redirects steps that are still waiting. Leaving an
 * unfinished play goes through record_left, which writes seconds and touches once.
 */
#include "games/cards/cardsManager1.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "games/cards/CardMotion.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/services/Random.h"
#include "platform/store/PrefsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/VideoManager.h"
#include "presentation/Window_Confetti.h"
#include "records/Guide.h"
#include "records/Keys.h"
#include "records/PlayerData.h"
#include "records/WayOut.h"
#include "research/EventLog.h"
#include "research/Research.h"

namespace games::cards {

namespace key = records::key;

// The entries are raw pointers into the component's questions vectors, so those vectors must not
// grow or be reassigned while a list is filled.
std::vector<Question1*> cardsManager1::unansweredQuestions;
std::vector<Question1*> cardsManager1::unansweredQuestions_new;

namespace {

constexpr engine::Vec3 kGone{-43, 1, -2};
constexpr engine::Vec3 kBalloonsTop{0, 2080, 0};
constexpr float kBalloonSeconds = 9;
constexpr double kGuideDelay = 1;
constexpr double kGuideShown = 3;
// Delays in seconds from the draw. The slide lasts 2 s, so a stack that starts at 2 arrives at 4;
// the spin starts at 3.7, just before that, and runs to 5.7, with the voice and the choices coming
// in at 4.6.
constexpr double kPhaseAt = 2;
constexpr double kRotatorAt = 3.7;
constexpr double kPlayAudioAt = 4.6;
constexpr double kConfettiSeconds = 1;
constexpr double kRouterDelay = 5;

void show(engine::GameObject* object, bool shown) {
    if (object) object->set_active(shown);
}

void play(engine::Sound* sound) {
    if (sound) sound->play();
}

/// Whole seconds from a to b, the fraction dropped toward zero.
std::int32_t whole_seconds(const engine::DateTime& a, const engine::DateTime& b) {
    return static_cast<std::int32_t>(std::trunc(engine::foreground_seconds_between(a, b)));
}

}  // namespace

const engine::Operations& cardsManager1::operations() const {
    static const auto table = engine::Operations::of<cardsManager1>(
        "cardsManager1",
        {{"TrueOptionClicked", &cardsManager1::TrueOptionClicked},
         {"SetTime", &cardsManager1::SetTime},
         {"MoveBalloons", &cardsManager1::MoveBalloons},
         {"RouterCards", &cardsManager1::RouterCards},
         {"HomePanelOpen", &cardsManager1::HomePanelOpen},
         {"HomePanelClose", &cardsManager1::HomePanelClose},
         {"RouterCardsButton", &cardsManager1::RouterCardsButton},
         {"GoHome", &cardsManager1::GoHome},
         {"ExitApp", &cardsManager1::ExitApp},
         {"CallGirl", &cardsManager1::CallGirl},
         {"CallBoy", &cardsManager1::CallBoy},
         {"HideGirl", &cardsManager1::HideGirl},
         {"HideBoy", &cardsManager1::HideBoy},
         {"Phase", &cardsManager1::Phase},
         {"Rotator", &cardsManager1::Rotator},
         {"PlayAudio", &cardsManager1::PlayAudio},
         {"ConfettiOff", &cardsManager1::ConfettiOff}},
        {{"TransitionToNextQuestion", &cardsManager1::TransitionToNextQuestion}});
    return table;
}

// Callers must test the pointers: for a value other than 1 or 2 all three are null together.
cardsManager1::Mode cardsManager1::mode() {
    switch (engine::prefs().get_int(key::CardPlay)) {
        case 1:
            return {&questions, &unansweredQuestions, &currentQuestion};
        case 2:
            return {&questions_new, &unansweredQuestions_new, &currentQuestion_new};
        default:
            return {nullptr, nullptr, nullptr};
    }
}

Question1* cardsManager1::mode_question() {
    Mode m = mode();
    return m.current ? *m.current : nullptr;
}

void cardsManager1::awake() {
    // Absent, 0, or a set that does not exist (a store from before imports were checked):
    // the first set, never a game without questions.
    if (const int set = engine::prefs().get_int(key::CardPlay); set != 1 && set != 2)
        engine::prefs().set_int(key::CardPlay, 1);
    // Both lists, not only the mode's: a list left from an earlier load points into that
    // unloaded scene, and "CardPlay" may change before the first frame draws from it.
    forget_questions();
    // The guide's video is called after 1 s and its frame is hidden 3 s later, about 4 s into the
    // scene and so shortly before the first question is spoken at 4.6.
    const records::Guide guide = records::chosen_guide(engine::prefs());
    if (guide == records::Guide::Girl)
        invoke("CallGirl", kGuideDelay);
    else if (guide == records::Guide::Boy)
        invoke("CallBoy", kGuideDelay);
}

void cardsManager1::on_destroy() {
    forget_questions();
}

void cardsManager1::forget_questions() {
    unansweredQuestions.clear();
    unansweredQuestions_new.clear();
}

void cardsManager1::start() {
    x = 0;
    // Relies on the emptied list that awake leaves. The fill must come before the first draw,
    // which reports an error on an empty list.
    if (Mode m = mode(); m.remaining && m.remaining->empty())
        for (Question1& question : *m.set) m.remaining->push_back(&question);
    SetCurrentQuestion();
    date1 = engine::clock().now();
    SetTime();
    engine::current().time_scale = static_cast<float>(timeScale);
}

void cardsManager1::update() {
    date2 = engine::clock().now();
    seconds = engine::foreground_seconds_between(date1, date2);
    SetTime();
    count_touches();
    if (touchText) touchText->text = std::to_string(touchCounter);
    show_progress();
}

void cardsManager1::count_touches() {
    touchCounter += engine::input().landing_touch_count();
}

void cardsManager1::show_progress() {
    // Shows the number of the question being played, not of those answered: x = 0 gives 1 and x =
    // 12 gives 13. At x = 13 the display stays at 13 instead of moving to 14.
    if (x > kAnswersToFinish - 1) return;
    if (countSlider) countSlider->set_value(static_cast<float>(x + 1));
    if (countText) countText->text = std::to_string(x + 1);
}

void cardsManager1::SetTime() {
    if (timeText) timeText->text = "Süre:" + std::to_string(static_cast<long long>(std::trunc(seconds)));
}

void cardsManager1::SetCurrentQuestion() {
    if (Mode m = mode(); m.remaining) {
        if (m.remaining->empty()) {
            engine::current().report_programming_error(
                "cardsManager1: no question is left to draw; each set needs at least 13 records");
            return;
        }
        // Drawing leaves the record in the list; TransitionToNextQuestion takes it out after the
        // right answer. With 13 records, twelve removals therefore still leave one for the last
        // draw.
        const int index = engine::random().range(0, static_cast<int>(m.remaining->size()));
        *m.current = (*m.remaining)[static_cast<std::size_t>(index)];
    }
    invoke("Phase", kPhaseAt);
    invoke("Rotator", kRotatorAt);
    invoke("PlayAudio", kPlayAudioAt);
}

void cardsManager1::Phase() {
    if (Question1* q = mode_question()) motion::slide(q->stacks, motion::kShown);
}

void cardsManager1::Rotator() {
    if (Question1* q = mode_question())
        for (engine::GameObject* card : {q->card1, q->card2, q->card3, q->card4}) motion::spin(card);
}

// The research log is given the stack's object name, so without a stack the question is spoken and
// opened but not logged as shown.
void cardsManager1::PlayAudio() {
    if (Question1* q = mode_question()) {
        play(q->Audio);
        show(q->panels, true);
        // The choices are open from now on: reaction times run from this moment.
        if (q->stacks) research::events().shown(q->stacks->name(), q->stimulus);
    }
}

// A right answer sends the stack off and stops the voice, then counts. Answers 1 to 12 start the
// next question; the thirteenth starts no routine, so the choices are hidden here and the end
// screen waits for ConfettiOff a second later.
void cardsManager1::TrueOptionClicked() {
    if (Question1* q = mode_question()) {
        research::events().picked(q->right_answer);
        motion::slide(q->stacks, kGone);
        if (q->Audio) q->Audio->stop();
    }
    play(trueClickSound);
    if (confetti) confetti->Yeah = true;
    invoke("ConfettiOff", kConfettiSeconds);
    ++x;
    if (pd) pd->TrueClickCount();
    if (x == kAnswersToFinish) {
        if (Question1* q = mode_question()) show(q->panels, false);
        // The seconds and touches are written to the prefs before SaveTime and TouchCount are
        // called; keep that order, which record_left shares.
        store_play_time();
        engine::prefs().set_int(key::TouchCount, touchCounter);
        if (pd) {
            pd->CardsFinished();
            pd->SaveTime();
            pd->TouchCount();
        }
    }
    if (x <= kAnswersToFinish - 1) start_routine("TransitionToNextQuestion");
}

// The answered record leaves the list before the wait, so the next draw cannot pick it again. The
// test against end() matters because a pointer that is not in the list, null included, must not
// reach erase.
engine::Routine cardsManager1::TransitionToNextQuestion() {
    if (Mode m = mode(); m.current) {
        Question1* asked = *m.current;
        if (asked) show(asked->panels, false);
        auto found = std::find(m.remaining->begin(), m.remaining->end(), asked);
        if (found != m.remaining->end()) m.remaining->erase(found);
    }
    co_await engine::wait_seconds(timeBetweenQuestions);
    SetCurrentQuestion();
}

// Runs one second after a right answer. Below thirteen it just ends the confetti; at thirteen it
// also opens the end screen, switches "CardPlay" to the second set, sets the finished flag and
// leaves for RouterCards after 5 s.
void cardsManager1::ConfettiOff() {
    if (confetti) confetti->Yeah = false;
    if (x != kAnswersToFinish) return;
    show(BitisEkrani, true);
    play(endClaps);
    MoveBalloons();
    engine::prefs().set_int(key::CardPlay, 2);
    engine::prefs().set_string(key::CardBitti, records::kFinishedFlagValue);
    invoke("RouterCards", kRouterDelay);
}

void cardsManager1::MoveBalloons() {
    if (Balloons) tween::move_to(*Balloons, kBalloonsTop, kBalloonSeconds);
}

void cardsManager1::RouterCards() {
    engine::current().load_scene("RouterCards");
}

void cardsManager1::HomePanelOpen() {
    show(homePanel, true);
}

void cardsManager1::HomePanelClose() {
    show(homePanel, false);
}

void cardsManager1::store_play_time() {
    date2 = engine::clock().now();
    engine::prefs().set_int(key::PlayTime, whole_seconds(date1, date2));
}

void cardsManager1::RouterCardsButton() {
    engine::prefs().set_int(key::CardPlay, 2);
    record_left(records::way_out::Router);
    engine::prefs().set_string(key::CardBitti, records::kFinishedFlagValue);
    engine::current().load_scene("RouterCards");
}

void cardsManager1::GoHome() {
    // The load waits for the next frame, so what follows is still recorded.
    engine::current().load_scene("Entry");
    LeavePlay(records::way_out::Home);
}

// Recording before quit() fixes the way as Exit: a later on_application_quit finds left_recorded_
// set and adds nothing.
void cardsManager1::ExitApp() {
    LeavePlay(records::way_out::Exit);
    engine::current().quit();
}

void cardsManager1::on_application_quit() {
    LeavePlay(records::way_out::quit_way());
}

void cardsManager1::LeavePlay(std::string_view way) {
    if (x >= kAnswersToFinish) return;  // completed: nothing is left any more
    record_left(way);
}

// The first way out wins: after GoHome in an unfinished play, for example, a quit keeps Home as
// the recorded way.
void cardsManager1::record_left(std::string_view way) {
    if (left_recorded_) return;
    left_recorded_ = true;
    if (pd) pd->left_by(way);
    store_play_time();
    if (pd) pd->SaveTime();
    engine::prefs().set_int(key::TouchCount, touchCounter);
    if (pd) pd->TouchCount();
}

void cardsManager1::CallGirl() {
    if (videoManager) videoManager->start_routine("PlayVideo");
    invoke("HideGirl", kGuideShown);
}

void cardsManager1::CallBoy() {
    if (videoManager) videoManager->start_routine("PlayVideoBoy");
    invoke("HideBoy", kGuideShown);
}

void cardsManager1::HideGirl() {
    show(videoFrame, false);
}

void cardsManager1::HideBoy() {
    show(videoFrame, false);
}

}  // namespace games::cards
