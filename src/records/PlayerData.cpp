/*
 * Records one play of the Cards game in the event log and under the current session record. awake
 * fixes the record number and opens the play, and on_destroy closes it by the number kept in
 * play_. Each answer is logged, counted and stored as a new total, so the record is current after
 * every answer. Time and touches arrive through hand-over keys and are copied on request.
 */
#include "records/PlayerData.h"

#include "records/GameNames.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/RecorderWrites.h"
#include "records/WayOut.h"

namespace records {

using namespace recorder_writes;

const engine::Operations& PlayerData::operations() const {
    static const auto table =
        engine::Operations::of<PlayerData>("PlayerData", {{"TrueClickCount", &PlayerData::TrueClickCount},
                                                          {"WrongClickCount", &PlayerData::WrongClickCount},
                                                          {"CardsFinished", &PlayerData::CardsFinished},
                                                          {"CardsNotFinished", &PlayerData::CardsNotFinished},
                                                          {"SaveTime", &PlayerData::SaveTime},
                                                          {"TouchCount", &PlayerData::TouchCount}});
    return table;
}

void PlayerData::awake() {
    a = current_session();
    play_ = begin_play(records::game_name::Cards);
}

void PlayerData::on_destroy() {
    end_play(play_);
}

void PlayerData::TrueClickCount() {
    log_right();
    // Comes before ++k, so the totals handed on do not yet include this answer; the first right
    // answer then stores 1.
    start_figures();
    write_integer(keys::cards_true, a, ++k);
}

void PlayerData::WrongClickCount() {
    log_wrong();
    start_figures();
    write_integer(keys::cards_wrong, a, ++i);
    play_wrong_sound(wrong, "PlayerData");
}

void PlayerData::CardsFinished() {
    log_completed();
    write_mark(keys::cards_finished, a, kCompletedMark);
}

void PlayerData::CardsNotFinished() {
    // The router button's way out; other ways call left_by with their own name, and both store the
    // same mark.
    left_by(records::way_out::Router);
}

void PlayerData::left_by(std::string_view way) {
    log_left(way);
    write_mark(keys::cards_not_finished, a, kLeftMark);
}

void PlayerData::SaveTime() {
    // Reads the number afresh, so the seconds go to the record current now; later counts and marks
    // follow it.
    a = current_session();
    start_figures();
    copy_hand_over(key::PlayTime, keys::cards_time, a);
}

void PlayerData::TouchCount() {
    a = current_session();
    start_figures();
    copy_hand_over(key::TouchCount, keys::touch_number, a);
}

void PlayerData::start_figures() {
    // Only the first figure of this load gets past here, so totals already written by this play
    // are not replaced again.
    if (figures_started_) return;
    figures_started_ = true;
    replace_earlier_play(a, {{&keys::cards_true, k}, {&keys::cards_wrong, i}},
                         {&keys::cards_time, &keys::touch_number});
}

}  // namespace records
