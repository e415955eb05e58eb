#include "records/DataShapes.h"

#include "records/Keys.h"
#include "records/RecorderWrites.h"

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

void DataShapes::awake() { a = current_session(); }

void DataShapes::TrueMoveCount() { write_integer("ShapesTrue", a, ++s); }

void DataShapes::WrongClickCount() { write_integer("ShapesWrong", a, ++f); }

void DataShapes::ShapesFinished() { write_mark("ShapesFinished", a, kCompletedMark); }

void DataShapes::ShapesNotFinished() { write_mark("ShapesNotFinished", a, kLeftMark); }

void DataShapes::SaveTimeShapes() {
    a = current_session();
    copy_hand_over(key::PlayTimeShapes, "ShapesTime", a);
}

}  // namespace records
