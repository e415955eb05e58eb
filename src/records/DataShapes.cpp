#include "records/DataShapes.h"

#include "records/Keys.h"
#include "records/RecorderWrites.h"
#include "research/GameNames.h"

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
    play_ = begin_play(research::game_name::Shapes);
}

void DataShapes::on_destroy() {
    end_play(play_);
}

void DataShapes::TrueMoveCount() {
    log_right();
    write_integer("ShapesTrue", a, ++s);
}

void DataShapes::WrongClickCount() {
    log_wrong();
    write_integer("ShapesWrong", a, ++f);
}

void DataShapes::ShapesFinished() {
    log_completed();
    write_mark("ShapesFinished", a, kCompletedMark);
}

void DataShapes::ShapesNotFinished() {
    log_left();
    write_mark("ShapesNotFinished", a, kLeftMark);
}

void DataShapes::SaveTimeShapes() {
    a = current_session();
    copy_hand_over(key::PlayTimeShapes, "ShapesTime", a);
}

}  // namespace records
