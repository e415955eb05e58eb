#include "records/EmotionData.h"

#include "records/Keys.h"
#include "records/RecorderWrites.h"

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

void EmotionData::awake() { a = current_session(); }

void EmotionData::TrueClickCount() { write_integer("EmotionsTrue", a, ++k); }

void EmotionData::WrongClickCount() {
    write_integer("EmotionsWrong", a, ++i);
    play_wrong_sound(wrong, "EmotionData");
}

void EmotionData::EmotionsFinished() { write_mark("EmotionsFinished", a, kCompletedMark); }

void EmotionData::EmotionsNotFinished() { write_mark("EmotionsNotFinished", a, kLeftMark); }

void EmotionData::SaveTimeEmotions() {
    a = current_session();
    copy_hand_over(key::PlayTimeEmotions, "EmotionsTime", a);
}

void EmotionData::TouchCountEmotions() {
    a = current_session();
    copy_hand_over(key::TouchCountEmotions, "EmotionsTouchNumber", a);
}

}  // namespace records
