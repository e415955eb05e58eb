#include "records/PlayerData.h"

#include "records/Keys.h"
#include "records/RecorderWrites.h"

namespace records {

using namespace recorder_writes;

const engine::Operations& PlayerData::operations() const {
    static const auto table = engine::Operations::of<PlayerData>(
        "PlayerData", {{"TrueClickCount", &PlayerData::TrueClickCount},
                       {"WrongClickCount", &PlayerData::WrongClickCount},
                       {"CardsFinished", &PlayerData::CardsFinished},
                       {"CardsNotFinished", &PlayerData::CardsNotFinished},
                       {"SaveTime", &PlayerData::SaveTime},
                       {"TouchCount", &PlayerData::TouchCount}});
    return table;
}

void PlayerData::awake() { a = current_session(); }

void PlayerData::TrueClickCount() { write_integer("True", a, ++k); }

void PlayerData::WrongClickCount() {
    write_integer("Wrong", a, ++i);
    play_wrong_sound(wrong, "PlayerData");
}

void PlayerData::CardsFinished() { write_mark("CardsFinished", a, kCompletedMark); }

void PlayerData::CardsNotFinished() { write_mark("CardsNotFinished", a, kLeftMark); }

void PlayerData::SaveTime() {
    a = current_session();
    copy_hand_over(key::PlayTime, "Time", a);
}

void PlayerData::TouchCount() {
    a = current_session();
    copy_hand_over(key::TouchCount, "TouchNumber", a);
}

}  // namespace records
