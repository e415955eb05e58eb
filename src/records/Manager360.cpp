#include "records/Manager360.h"

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "records/Keys.h"
#include "records/RecorderWrites.h"
#include "research/GameNames.h"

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
    play_ = begin_play(research::game_name::Throwing);
}

void Manager360::on_destroy() {
    end_play(play_);
}

void Manager360::TrueMoveCount() {
    log_right();
    write_integer("360True", a, ++s);
}

void Manager360::WrongMoveCount() {
    log_wrong();
    write_integer("360Wrong", a, ++f);
}

void Manager360::Finished360() {
    log_completed();
    write_mark("360Finished", a, kCompletedMark);
}

void Manager360::NotFinished360() {
    log_left();
    write_mark("360NotFinished", a, kLeftMark);
}

void Manager360::SaveTime360() {
    a = current_session();
    copy_hand_over(key::PlayTime360, "360Time", a);
}

void Manager360::TouchCount() {
    a = current_session();
    if (a == 0) {
        // "TouchNumber360" + 0 is record 3600's Cards touch key; a play outside any record
        // must not write into it.
        engine::log().line("records: a Throwing play outside any record keeps no touch count");
        return;
    }
    copy_hand_over(key::TouchCount360, "TouchNumber360", a);
}

}  // namespace records
