/*
 * Records one play of the Throwing game in the event log and under the current session record.
 * awake fixes the record number and opens the play, which on_destroy closes. Moves are counted in
 * memory and written as totals, while seconds and touches are copied from the hand-over keys.
 * Session number 0 is a special case throughout: moves, time and marks are still written under it,
 * but the touch key is neither written nor replaced.
 */
#include "records/Manager360.h"

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "records/GameNames.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/RecorderWrites.h"
#include "records/WayOut.h"

namespace records {

using namespace recorder_writes;

const engine::Operations& Manager360::operations() const {
    static const auto table =
        engine::Operations::of<Manager360>("Manager360", {{"TrueMoveCount", &Manager360::TrueMoveCount},
                                                          {"WrongMoveCount", &Manager360::WrongMoveCount},
                                                          {"Finished360", &Manager360::Finished360},
                                                          {"NotFinished360", &Manager360::NotFinished360},
                                                          {"SaveTime360", &Manager360::SaveTime360},
                                                          {"TouchCount", &Manager360::TouchCount}});
    return table;
}

void Manager360::awake() {
    a = current_session();
    play_ = begin_play(records::game_name::Throwing);
}

void Manager360::on_destroy() {
    end_play(play_);
}

void Manager360::TrueMoveCount() {
    log_right();
    // Comes before ++s, so the totals handed on do not yet include this move.
    start_figures();
    write_integer(keys::true_360, a, ++s);
}

void Manager360::WrongMoveCount() {
    log_wrong();
    start_figures();
    write_integer(keys::wrong_360, a, ++f);
}

void Manager360::Finished360() {
    log_completed();
    write_mark(keys::finished_360, a, kCompletedMark);
}

void Manager360::NotFinished360() {
    left_by(records::way_out::Router);
}

void Manager360::left_by(std::string_view way) {
    log_left(way);
    write_mark(keys::not_finished_360, a, kLeftMark);
}

void Manager360::SaveTime360() {
    a = current_session();
    start_figures();
    copy_hand_over(key::PlayTime360, keys::time_360, a);
}

void Manager360::TouchCount() {
    // Must be read before the test for 0, which has to judge the number the touch key would be
    // built with.
    a = current_session();
    if (a == 0) {
        // "TouchNumber360" + 0 is record 3600's Cards touch key; a play outside any record
        // must not write into it.
        engine::log().line("records: a Throwing play outside any record keeps no touch count");
        return;
    }
    // Placed after the early return, so a refused touch count does not use up the one run of
    // start_figures.
    start_figures();
    copy_hand_over(key::TouchCount360, keys::touch_number_360, a);
}

void Manager360::start_figures() {
    // The choice below is made once per load, with the number `a` holds at the first figure; a
    // later change of `a` does not repeat it.
    if (figures_started_) return;
    figures_started_ = true;
    // With `a` 0 only the time key is listed beside the two totals; with `a` 5 the touch key of
    // record 5 is listed as well.
    if (a == 0)  // no touch key outside a record (see TouchCount)
        replace_earlier_play(a, {{&keys::true_360, s}, {&keys::wrong_360, f}}, {&keys::time_360});
    else
        replace_earlier_play(a, {{&keys::true_360, s}, {&keys::wrong_360, f}},
                             {&keys::time_360, &keys::touch_number_360});
}

}  // namespace records
