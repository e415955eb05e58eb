/*
 * Records one play of the Shapes game: a move goes to the event log and, as a running total, to
 * the session record. awake fixes the record number and opens the play, and on_destroy closes that
 * same play. Methods that store a figure call start_figures first, so the earlier play's figures
 * are dealt with before a new one is written.
 */
#include "records/DataShapes.h"

#include "records/GameNames.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/RecorderWrites.h"
#include "records/WayOut.h"

namespace records {

using namespace recorder_writes;

const engine::Operations& DataShapes::operations() const {
    static const auto table = engine::Operations::of<DataShapes>(
        "DataShapes", {{"TrueMoveCount", &DataShapes::TrueMoveCount},
                       {"WrongClickCount", &DataShapes::WrongClickCount},
                       {"ShapesFinished", &DataShapes::ShapesFinished},
                       {"ShapesNotFinished", &DataShapes::ShapesNotFinished},
                       {"SaveTimeShapes", &DataShapes::SaveTimeShapes}});
    return table;
}

void DataShapes::awake() {
    a = current_session();
    play_ = begin_play(records::game_name::Shapes);
}

void DataShapes::on_destroy() {
    end_play(play_);
}

void DataShapes::TrueMoveCount() {
    log_right();
    // Must come before ++s: on the first move the totals handed on do not yet include it, and the
    // write below then stores 1.
    start_figures();
    write_integer(keys::shapes_true, a, ++s);
}

void DataShapes::WrongClickCount() {
    log_wrong();
    start_figures();
    write_integer(keys::shapes_wrong, a, ++f);
}

void DataShapes::ShapesFinished() {
    log_completed();
    write_mark(keys::shapes_finished, a, kCompletedMark);
}

void DataShapes::ShapesNotFinished() {
    left_by(records::way_out::Router);
}

void DataShapes::left_by(std::string_view way) {
    log_left(way);
    write_mark(keys::shapes_not_finished, a, kLeftMark);
}

void DataShapes::SaveTimeShapes() {
    // Later counts and marks use this fresh number too, since they share `a`.
    a = current_session();
    start_figures();
    copy_hand_over(key::PlayTimeShapes, keys::shapes_time, a);
}

void DataShapes::start_figures() {
    if (figures_started_) return;
    figures_started_ = true;
    replace_earlier_play(a, {{&keys::shapes_true, s}, {&keys::shapes_wrong, f}}, {&keys::shapes_time});
}

}  // namespace records
