/*
 * Runs one play of the shapes game from greeting to exit. start schedules the guide video for the
 * chosen guide, and the delayed hide call that follows creates the first shape; from then on the
 * holes drive the play through PositiveCount and NegativeCount. A play ends through complete or is
 * left through record_left, and both store the seconds before calling SaveTimeShapes. Scene
 * references are null-checked where they are used, so an incomplete scene is reported at the start
 * and still runs.
 */
#include "games/shapes/GameManager.h"

#include <string>

#include "games/shapes/ShapeHole.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/tween/Tweens.h"
#include "presentation/VideoManager.h"
#include "records/DataShapes.h"
#include "records/Guide.h"
#include "records/Keys.h"
#include "records/WayOut.h"

namespace games::shapes {

namespace key = records::key;

// The delayed calls below name their targets by these strings ("HideGirl", "RouterShapes"), so
// renaming an entry means changing its invoke call as well.
const engine::Operations& GameManager::operations() const {
    static const auto table = engine::Operations::of<GameManager>(
        "GameManager", {{"PositiveCount", &GameManager::PositiveCount},
                        {"NegativeCount", &GameManager::NegativeCount},
                        {"MoveBalloons", &GameManager::MoveBalloons},
                        {"RouterShapes", &GameManager::RouterShapes},
                        {"RouterShapesButton", &GameManager::RouterShapesButton},
                        {"GoHome", &GameManager::GoHome},
                        {"HomePanelOpen", &GameManager::HomePanelOpen},
                        {"HomePanelClose", &GameManager::HomePanelClose},
                        {"CallGirl", &GameManager::CallGirl},
                        {"CallBoy", &GameManager::CallBoy},
                        {"HideGirl", &GameManager::HideGirl},
                        {"HideBoy", &GameManager::HideBoy},
                        {"HidePanel", &GameManager::HidePanel}});
    return table;
}

void GameManager::start() {
    // The result is ignored: a missing field is reported and the play goes on with what is there.
    wired();
    positive = 0;
    negative = 0;
    date1 = engine::clock().now();
    // With either guide the first shape is due about 4.01 s after this frame: 0.01 s to the video,
    // then 4 s to the hide call. With neither guide chosen, nothing is scheduled here.
    const records::Guide guide = records::chosen_guide(engine::prefs());
    if (guide == records::Guide::Girl)
        invoke("CallGirl", kGuideDelay);
    else if (guide == records::Guide::Boy)
        invoke("CallBoy", kGuideDelay);
}

void GameManager::CallGirl() {
    if (videoManager) videoManager->start_routine("PlayVideo");
    invoke("HideGirl", kGuideShown);
}

void GameManager::CallBoy() {
    if (videoManager) videoManager->start_routine("PlayVideoBoy");
    invoke("HideBoy", kGuideShown);
}

void GameManager::HideGirl() {
    hide_guide_and_create_first_shape();
}

void GameManager::HideBoy() {
    hide_guide_and_create_first_shape();
}

// Both guides end here. HidePanel by itself only hides the frame, so the first shape depends on
// this method.
void GameManager::hide_guide_and_create_first_shape() {
    HidePanel();
    create_random_shape(objects, spawn);
}

void GameManager::HidePanel() {
    if (videoFrame) videoFrame->set_active(false);
}

void GameManager::PositiveCount() {
    ++positive;
    if (trueClickSound) trueClickSound->play();
    // The recorder hears of the move before complete runs, so the tenth move is counted ahead of
    // ShapesFinished.
    if (ds) ds->TrueMoveCount();
    engine::log().line(std::to_string(positive));
    // Exactly the tenth: later right moves (the holes keep judging) only count.
    if (positive == kMovesToWin) complete();
}

void GameManager::complete() {
    if (BitisEkrani) BitisEkrani->set_active(true);
    MoveBalloons();
    if (endClaps) endClaps->play();
    // The time is taken at the tenth move, so the five seconds of end screen are not part of it.
    store_play_time();
    if (ds) {
        ds->ShapesFinished();
        ds->SaveTimeShapes();
    }
    engine::prefs().set_string(key::ShapesBitti, records::kFinishedFlagValue);
    invoke("RouterShapes", kEndScreenSeconds);
}

void GameManager::NegativeCount() {
    ++negative;
    if (ds) ds->WrongClickCount();
}

void GameManager::MoveBalloons() {
    // The move lasts 9 s, while complete asks for the router scene after 5 s, so at the end of a
    // game the balloons are still on their way when the scene changes.
    if (Balloons) tween::move_to(*Balloons, {0, 2080, 0}, kBalloonSeconds);
}

void GameManager::RouterShapes() {
    engine::current().load_scene("RouterShapes");
}

void GameManager::RouterShapesButton() {
    record_left(records::way_out::Router);
    engine::prefs().set_string(key::ShapesBitti, records::kFinishedFlagValue);
    engine::current().load_scene("RouterShapes");
}

void GameManager::GoHome() {
    // The load only takes effect next frame, so the records below are always written.
    engine::current().load_scene("Entry");
    // After the tenth right move complete has already stored the time; recording here would
    // overwrite it with a longer one and mark a finished play as left.
    if (positive < kMovesToWin) record_left(records::way_out::Home);
}

void GameManager::on_application_quit() {
    if (positive < kMovesToWin) record_left(records::way_out::quit_way());
}

void GameManager::record_left(std::string_view way) {
    // The flag is set before anything is written and is not cleared, so the first way out wins:
    // quitting right after the home button keeps the home mark and its seconds.
    if (left_recorded_) return;
    left_recorded_ = true;
    if (ds) ds->left_by(way);
    store_play_time();
    if (ds) ds->SaveTimeShapes();
}

void GameManager::HomePanelOpen() {
    if (homePanel) homePanel->set_active(true);
}

void GameManager::HomePanelClose() {
    if (homePanel) homePanel->set_active(false);
}

void GameManager::store_play_time() {
    date2 = engine::clock().now();
    const double seconds = engine::foreground_seconds_between(date1, date2);
    // The cast drops the fraction: 83.9 s is stored as 83.
    engine::prefs().set_int(key::PlayTimeShapes, static_cast<std::int32_t>(seconds));
}

bool GameManager::wired() const {
    if (ds && spawn && objects.size() >= 3 && Balloons && BitisEkrani && videoFrame && videoManager &&
        endClaps && trueClickSound && homePanel)
        return true;
    engine::current().report_programming_error(
        "GameManager on \"" + object().name() +
        "\": the scene did not wire all of its fields (three shape templates "
        "and a spawn point at least)");
    return false;
}

}  // namespace games::shapes
