/*
 * Runs one play of the throwing game, from the first ball to the records written at its end. A
 * click sends the waiting ball off and clears thereIS; then either a target reports the strike
 * through the count methods, or update() finds that the throw has missed, and whichever it is
 * brings the next ball. Right hits drive the view turns and the completion. Completion and leaving
 * both store time and touches in the preferences before telling the records manager.
 */
#include "games/throwing/throw360.h"

#include <string>

#include "games/throwing/Spawn.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/VideoManager.h"
#include "records/Guide.h"
#include "records/Keys.h"
#include "records/Manager360.h"
#include "records/WayOut.h"

namespace games::throwing {

namespace key = records::key;

// The names this class passes to invoke() all have an entry here, so renaming a method means
// changing the table and those strings together.
const engine::Operations& throw360::operations() const {
    static const auto table =
        engine::Operations::of<throw360>("throw360", {{"ButtonOnClick", &throw360::ButtonOnClick},
                                                      {"trueback", &throw360::trueback},
                                                      {"SetCountText", &throw360::SetCountText},
                                                      {"PositiveCount", &throw360::PositiveCount},
                                                      {"NegativeCount", &throw360::NegativeCount},
                                                      {"SplashSound", &throw360::SplashSound},
                                                      {"WrongSplashSound", &throw360::WrongSplashSound},
                                                      {"CamRotator", &throw360::CamRotator},
                                                      {"MoveBalloons", &throw360::MoveBalloons},
                                                      {"Router360", &throw360::Router360},
                                                      {"Router360Button", &throw360::Router360Button},
                                                      {"HomePanelOpen", &throw360::HomePanelOpen},
                                                      {"HomePanelClose", &throw360::HomePanelClose},
                                                      {"CallGirl", &throw360::CallGirl},
                                                      {"CallBoy", &throw360::CallBoy},
                                                      {"HideGirl", &throw360::HideGirl},
                                                      {"HideBoy", &throw360::HideBoy}});
    return table;
}

void throw360::awake() {
    // Set before start() creates the first ball, which therefore already counts as waiting.
    thereIS = true;
}

void throw360::start() {
    wired();
    count = 0;
    SetCountText();
    positive = 0;
    negative = 0;
    spawn_from_first_three(objects, spawnLocation);
    date1 = engine::clock().now();
    // CamRotator adds to this goal, so it has to begin at the yaw the scene gave the holder, not
    // at 0.
    if (CamHolder) view_yaw_goal_ = CamHolder->transform().local_euler.y;
    turnSpeed = 0.1f;
    const records::Guide guide = records::chosen_guide(engine::prefs());
    if (guide == records::Guide::Girl)
        invoke("CallGirl", kGuideDelay);
    else if (guide == records::Guide::Boy)
        invoke("CallBoy", kGuideDelay);
}

void throw360::update() {
    count_touches();
    if (countSlider) countSlider->set_value(static_cast<float>(positive));
    if (sliderText) sliderText->text = std::to_string(positive);
    // Per frame, not per second: the arrow's speed follows the frame rate.
    if (turningArrow) turningArrow->transform().local_euler.z += kArrowStep;
    clear_missed_throw();
}

// Follows one throw at a time: thrown_ is set by the click and goes back to null when a target has
// destroyed the ball or its time has run out.
void throw360::clear_missed_throw() {
    if (!thrown_) return;
    if (!thrown_->alive()) {  // a target took it
        thrown_ = nullptr;
        return;
    }
    // The flight is given 7 s but the ball goes once 3 s have passed since the click, so a strike
    // has to come in the earlier part of the flight.
    if (engine::current().time() - thrown_at_ < kMissSeconds) return;
    engine::current().destroy(*thrown_);
    thrown_ = nullptr;
    // No target was struck, so the flag a strike would have cleared is cleared here.
    shot = false;
    engine::log().line("360: a throw struck no target; the next ball waits");
    if (thereIS) return;
    spawn_from_first_three(objects, spawnLocation);
    thereIS = true;
}

void throw360::count_touches() {
    touchCounter += engine::input().landing_touch_count();
}

// The button is usable again after 0.3 s, while a miss takes 3 s to clear. A click in between
// finds no "Object", since the flying ball has taken its colour tag, and so cannot start a second
// throw.
void throw360::ButtonOnClick() {
    engine::GameObject* waiting = engine::current().find_with_tag("Object");
    if (!waiting) return;  // the previous throw has not struck yet
    if (target) tween::move_to(*waiting, aim_point(), kThrowSeconds);
    thrown_ = waiting;
    thrown_at_ = engine::current().time();
    shot = true;
    thereIS = false;
    if (Throw) Throw->interactable = false;
    invoke("trueback", kButtonPause);
}

// Turns the aim point about the camera holder by the angle still to go: with a goal of 120 degrees
// and a yaw of 30 now, by 90. This relies on the aim point turning along with the holder. With no
// turn under way the angle is 0 and the point is unchanged. The caller must have checked that
// target is not null.
engine::Vec3 throw360::aim_point() const {
    const engine::Vec3 aim = target->position();
    if (!CamHolder) return aim;
    const engine::Vec3 pivot = CamHolder->transform().position();
    const float still_to_turn = view_yaw_goal_ - CamHolder->transform().local_euler.y;
    return pivot + engine::Mat3::from_euler_degrees({0, still_to_turn, 0}) * (aim - pivot);
}

void throw360::trueback() {
    if (Throw) Throw->interactable = true;
}

void throw360::SetCountText() {
    if (countText) countText->text = "Puan: " + std::to_string(count);
}

void throw360::PositiveCount() {
    ++positive;
    if (m360) m360->TrueMoveCount();
    engine::log().line(std::to_string(positive));
    // The count rises by one per call, so these equality tests each hold once in a play, and a
    // 16th right hit would not complete it again.
    if (positive == 4 || positive == 8 || positive == 12) CamRotator();
    if (positive == kRightHitsToWin) complete();
}

// Time and touches are stored first, because the manager's calls below are handed no values;
// record_left keeps the same order.
void throw360::complete() {
    store_play_time();
    engine::prefs().set_int(key::TouchCount360, touchCounter);
    if (m360) {
        m360->Finished360();
        m360->SaveTime360();
        m360->TouchCount();
    }
    engine::prefs().set_string(key::Bitti360, records::kFinishedFlagValue);
    if (endClaps) endClaps->play();
    if (BitisEkrani) BitisEkrani->set_active(true);
    MoveBalloons();
    invoke("Router360", kEndScreenSeconds);
}

void throw360::NegativeCount() {
    ++negative;
    if (m360) m360->WrongMoveCount();
}

void throw360::SplashSound() {
    if (splash) splash->play();
}

void throw360::WrongSplashSound() {
    if (wrongSplash) wrongSplash->play();
}

void throw360::CamRotator() {
    if (!CamHolder) return;
    // The goal jumps at once while the holder needs 1.2 s for 120 degrees at 100 per second;
    // aim_point works from that difference. The three turns of a play add up to 360 degrees, back
    // to the starting view.
    view_yaw_goal_ += kTurnDegrees;
    tween::rotate_by_speed(*CamHolder, {0, kTurnDegrees, 0}, kTurnSpeed);
}

void throw360::MoveBalloons() {
    if (Balloons) tween::move_to(*Balloons, {0, 2080, 0}, kBalloonSeconds);
}

void throw360::Router360() {
    engine::current().load_scene("Router360");
}

void throw360::Router360Button() {
    leave_for_router(records::way_out::Router);
}

void throw360::leave_for_router(std::string_view way) {
    record_left(way);
    // The same flag as on completion, so by itself it does not tell a finished play from one that
    // was left. Quitting the application does not set it.
    engine::prefs().set_string(key::Bitti360, records::kFinishedFlagValue);
    engine::current().load_scene("Router360");
}

void throw360::on_application_quit() {
    if (positive >= kRightHitsToWin) return;  // completed: nothing is left any more
    record_left(records::way_out::quit_way());
}

void throw360::record_left(std::string_view way) {
    // Leaving by the button and then quitting while this object still exists would otherwise
    // record the same play twice.
    if (left_recorded_) return;
    left_recorded_ = true;
    if (m360) m360->left_by(way);
    store_play_time();
    if (m360) m360->SaveTime360();
    engine::prefs().set_int(key::TouchCount360, touchCounter);
    if (m360) m360->TouchCount();
}

void throw360::HomePanelOpen() {
    if (homePanel) homePanel->set_active(true);
}

void throw360::HomePanelClose() {
    if (homePanel) homePanel->set_active(false);
}

void throw360::CallGirl() {
    if (videoManager) videoManager->start_routine("PlayVideo");
    // The four seconds run from the request to play, not from the first picture shown.
    invoke("HideGirl", kGuideShown);
}

void throw360::CallBoy() {
    if (videoManager) videoManager->start_routine("PlayVideoBoy");
    invoke("HideBoy", kGuideShown);
}

void throw360::HideGirl() {
    if (videoFrame) videoFrame->set_active(false);
}

void throw360::HideBoy() {
    if (videoFrame) videoFrame->set_active(false);
}

// Measures from date1, so it is meaningful only after start(); 61.9 seconds are stored as 61.
void throw360::store_play_time() {
    date2 = engine::clock().now();
    engine::prefs().set_int(key::PlayTime360,
                            static_cast<std::int32_t>(engine::foreground_seconds_between(date1, date2)));
}

// Only reports: the play goes on, which is why the methods test their pointers before use. The
// sliders' fields and homePanel are left out of the check, so a scene may do without them.
void throw360::wired() const {
    if (target && CamHolder && turningArrow && spawnLocation && Throw && countText && m360 && videoManager &&
        videoFrame && BitisEkrani && Balloons && endClaps && splash && wrongSplash && objects.size() >= 3)
        return;
    engine::current().report_programming_error("throw360 on \"" + object().name() +
                                               "\": the scene did not wire all of its fields");
}

}  // namespace games::throwing
