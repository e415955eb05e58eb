/*
 * Runs the emotions game from the guide's greeting to the end screen. awake schedules the chosen
 * guide's video, and the end of its time draws the first panel; after that a right answer removes
 * its panel from stacks and, after a pause, another is drawn at random. The winning answer stores
 * time and touches, and ConfettiOff then opens the end screen and leaves for the router scene.
 * currentPanel links these steps: a draw sets it, and the transition hides and silences what it
 * points to.
 */
#include "games/emotions/ManagerEmotions.h"

#include <algorithm>
#include <string>

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Random.h"
#include "platform/store/PrefsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/VideoManager.h"
#include "presentation/Window_Confetti.h"
#include "records/EmotionData.h"
#include "records/Guide.h"
#include "records/Keys.h"
#include "records/WayOut.h"
#include "research/EventLog.h"
#include "research/Research.h"

namespace games::emotions {

namespace key = records::key;

const engine::Operations& ManagerEmotions::operations() const {
    static const auto table = engine::Operations::of<ManagerEmotions>(
        "ManagerEmotions",
        {{"TrueClicked", &ManagerEmotions::TrueClicked},
         {"SetCurrentPanel", &ManagerEmotions::SetCurrentPanel},
         {"MoveBalloons", &ManagerEmotions::MoveBalloons},
         {"RouterEmotions", &ManagerEmotions::RouterEmotions},
         {"HomePanelOpen", &ManagerEmotions::HomePanelOpen},
         {"HomePanelClose", &ManagerEmotions::HomePanelClose},
         {"RouterEmotionsButton", &ManagerEmotions::RouterEmotionsButton},
         {"CallGirl", &ManagerEmotions::CallGirl},
         {"CallBoy", &ManagerEmotions::CallBoy},
         {"HideGirl", &ManagerEmotions::HideGirl},
         {"HideBoy", &ManagerEmotions::HideBoy},
         {"HidePanel", &ManagerEmotions::HidePanel},
         {"ConfettiOff", &ManagerEmotions::ConfettiOff}},
        {{"TransitionToNextQuestion", &ManagerEmotions::TransitionToNextQuestion}});
    return table;
}

void ManagerEmotions::awake() {
    stacks.clear();
    const records::Guide guide = records::chosen_guide(engine::prefs());
    if (guide == records::Guide::Girl)
        invoke("CallGirl", kGuideDelay);
    else if (guide == records::Guide::Boy)
        invoke("CallBoy", kGuideDelay);
}

void ManagerEmotions::start() {
    // A missing field is reported here but does not stop the game; the code that uses these fields
    // tests them for null again.
    wired();
    x = 0;
    // stacks holds pointers into stack, so stack must not be resized while a game runs.
    if (stacks.empty())
        for (EmotionStack& entry : stack) stacks.push_back(&entry);
    date1 = engine::clock().now();
}

void ManagerEmotions::update() {
    count_touches();
    show_progress();
}

void ManagerEmotions::count_touches() {
    touchCounter += engine::input().landing_touch_count();
}

void ManagerEmotions::show_progress() {
    if (touchText) touchText->text = std::to_string(touchCounter);
    if (x > 12) return;
    if (countSlider) countSlider->set_value(static_cast<float>(x + 1));
    if (countText) countText->text = std::to_string(x + 1);
}

void ManagerEmotions::CallGirl() {
    if (videoManager) videoManager->start_routine("PlayVideo");
    invoke("HideGirl", kGuideShown);
}

void ManagerEmotions::CallBoy() {
    if (videoManager) videoManager->start_routine("PlayVideoBoy");
    invoke("HideBoy", kGuideShown);
}

void ManagerEmotions::HideGirl() {
    show_first_panel();
}

void ManagerEmotions::HideBoy() {
    show_first_panel();
}

// The first question waits until the guide has had its time. Drawing it and hiding the video frame
// happen in one step, so the faces take over from the guide directly.
void ManagerEmotions::show_first_panel() {
    SetCurrentPanel();
    if (videoFrame) videoFrame->set_active(false);
}

void ManagerEmotions::HidePanel() {
    if (videoFrame) videoFrame->set_active(false);
}

void ManagerEmotions::SetCurrentPanel() {
    if (stacks.empty()) {
        engine::current().report_programming_error(
            "ManagerEmotions: no panel left to draw; the scene must give at least ten panels in stack");
        return;
    }
    const int index = engine::random().range(0, static_cast<int>(stacks.size()));
    // One voice at a time: the guide's greeting and an earlier prompt end here.
    silence_guide();
    silence_prompt(currentPanel);
    // The drawn panel stays in stacks until it is answered. TransitionToNextQuestion removes it,
    // so with ten panels and ten needed answers, nine removals leave one for the last draw.
    currentPanel = stacks[static_cast<std::size_t>(index)];
    if (currentPanel->panel) {
        currentPanel->panel->set_active(true);
        // Reaction times run from this moment to the answer.
        research::events().shown(currentPanel->panel->name(), currentPanel->stimulus);
    }
    // Read again at each draw, so the voice follows the guide chosen now; with neither guide
    // chosen the panel is shown without a spoken prompt.
    const records::Guide guide = records::chosen_guide(engine::prefs());
    engine::Sound* prompt = guide == records::Guide::Girl  ? currentPanel->AudioKız
                            : guide == records::Guide::Boy ? currentPanel->AudioErkek
                                                           : nullptr;
    if (prompt) prompt->play();
}

void ManagerEmotions::TrueClicked() {
    // Once the game is won, a further touch on the right face must not push the count
    // past ten: the end screen waits for exactly ten.
    if (x >= kAnswersToWin) return;
    // With ten answers needed, counts 1 to 9 start the next question and 10 stores the results.
    // The two tests exclude each other, so the winning answer draws no further panel.
    ++x;
    if (trueClickSound) trueClickSound->play();
    if (x <= kAnswersToWin - 1) start_routine("TransitionToNextQuestion");
    if (confetti) confetti->Yeah = true;
    invoke("ConfettiOff", kConfettiSeconds);
    if (ed) ed->TrueClickCount();
    if (x == kAnswersToWin) {
        // The prefs are written before SaveTimeEmotions and TouchCountEmotions are called;
        // record_left keeps the same order.
        store_play_time();
        store_touch_count();
        if (ed) {
            ed->EmotionsFinished();
            ed->SaveTimeEmotions();
            ed->TouchCountEmotions();
        }
    }
}

// Everything that concerns the answered panel is done before the wait: it is hidden, silenced and
// taken out of stacks, so the next draw cannot return it. A pointer that is not in the list, such
// as null, erases nothing.
engine::Routine ManagerEmotions::TransitionToNextQuestion() {
    EmotionStack* answered = currentPanel;
    if (answered && answered->panel) answered->panel->set_active(false);
    silence_prompt(answered);  // a hidden question no longer speaks
    const auto it = std::find(stacks.begin(), stacks.end(), answered);
    if (it != stacks.end()) stacks.erase(it);
    co_await engine::wait_seconds(kBetweenQuestions);
    SetCurrentPanel();
}

// Scheduled by each counted answer, but goes past the confetti only at the winning count. The
// finished flag is written here, before the end screen's delay, so it does not depend on the
// router scene being reached.
void ManagerEmotions::ConfettiOff() {
    if (confetti) confetti->Yeah = false;
    if (x != kAnswersToWin) return;
    if (BitisEkrani) BitisEkrani->set_active(true);
    if (endClaps) endClaps->play();
    MoveBalloons();
    engine::prefs().set_string(key::EmotionsBitti, records::kFinishedFlagValue);
    invoke("RouterEmotions", kEndScreenSeconds);
}

void ManagerEmotions::MoveBalloons() {
    if (Balloons) tween::move_to(*Balloons, {0, 2080, 0}, kBalloonSeconds);
}

void ManagerEmotions::RouterEmotions() {
    engine::current().load_scene("RouterEmotions");
}

void ManagerEmotions::HomePanelOpen() {
    if (homePanel) homePanel->set_active(true);
}

void ManagerEmotions::HomePanelClose() {
    if (homePanel) homePanel->set_active(false);
}

void ManagerEmotions::RouterEmotionsButton() {
    record_left(records::way_out::Router);
    engine::prefs().set_string(key::EmotionsBitti, records::kFinishedFlagValue);
    engine::current().load_scene("RouterEmotions");
}

// A won game has stored its results already, so quitting then must not record it as left.
void ManagerEmotions::on_application_quit() {
    if (x < kAnswersToWin) record_left(records::way_out::quit_way());
}

// Takes effect once per component: the router button followed by a quit keeps the router as the
// way out.
void ManagerEmotions::record_left(std::string_view way) {
    if (left_recorded_) return;
    left_recorded_ = true;
    if (ed) ed->left_by(way);
    store_play_time();
    if (ed) ed->SaveTimeEmotions();
    store_touch_count();
    if (ed) ed->TouchCountEmotions();
}

void ManagerEmotions::silence_guide() {
    if (!videoManager) return;
    for (engine::Sound* voice : {videoManager->audioSource, videoManager->audioSourceBoy})
        if (voice && voice->is_playing()) voice->stop();
}

void ManagerEmotions::silence_prompt(EmotionStack* panel) {
    if (!panel) return;
    // Both voices are checked, so the caller need not know which guide was speaking.
    for (engine::Sound* prompt : {panel->AudioKız, panel->AudioErkek})
        if (prompt && prompt->is_playing()) prompt->stop();
}

void ManagerEmotions::store_play_time() {
    date2 = engine::clock().now();
    const double seconds = engine::foreground_seconds_between(date1, date2);
    // The cast drops the fraction: 61.8 seconds are stored as 61.
    engine::prefs().set_int(key::PlayTimeEmotions, static_cast<std::int32_t>(seconds));
}

void ManagerEmotions::store_touch_count() {
    engine::prefs().set_int(key::TouchCountEmotions, touchCounter);
}

bool ManagerEmotions::wired() const {
    if (ed && countSlider && countText && touchText && confetti && BitisEkrani && Balloons && videoFrame &&
        endClaps && trueClickSound && videoManager)
        return true;
    engine::current().report_programming_error("ManagerEmotions on \"" + object().name() +
                                               "\": the scene did not wire all of its fields");
    return false;
}

}  // namespace games::emotions
