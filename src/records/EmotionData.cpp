#include "records/EmotionData.h"

#include "records/Keys.h"
#include "records/RecorderWrites.h"
#include "research/GameNames.h"

namespace records {

using namespace recorder_writes;

const engine::Operations& EmotionData::operations() const {
    static const auto table = engine::Operations::of<EmotionData>(
        "EmotionData", {{"TrueClickCount", &EmotionData::TrueClickCount},
                        {"WrongClickCount", &EmotionData::WrongClickCount},
                        {"EmotionsFinished", &EmotionData::EmotionsFinished},
                        {"EmotionsNotFinished", &EmotionData::EmotionsNotFinished},
                        {"SaveTimeEmotions", &EmotionData::SaveTimeEmotions},
                        {"TouchCountEmotions", &EmotionData::TouchCountEmotions}});
    return table;
}

void EmotionData::awake() {
    a = current_session();
    play_ = begin_play(research::game_name::Emotions);
}

void EmotionData::on_destroy() {
    end_play(play_);
}

void EmotionData::TrueClickCount() {
    log_right();
    write_integer("EmotionsTrue", a, ++k);
}

void EmotionData::WrongClickCount() {
    log_wrong();
    write_integer("EmotionsWrong", a, ++i);
    play_wrong_sound(wrong, "EmotionData");
}

void EmotionData::EmotionsFinished() {
    log_completed();
    write_mark("EmotionsFinished", a, kCompletedMark);
}

void EmotionData::EmotionsNotFinished() {
    log_left();
    write_mark("EmotionsNotFinished", a, kLeftMark);
}

void EmotionData::SaveTimeEmotions() {
    a = current_session();
    copy_hand_over(key::PlayTimeEmotions, "EmotionsTime", a);
}

void EmotionData::TouchCountEmotions() {
    a = current_session();
    copy_hand_over(key::TouchCountEmotions, "EmotionsTouchNumber", a);
}

}  // namespace records
