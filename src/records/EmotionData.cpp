/*
 * Records one play of the Emotions game in the event log and under the current session record.
 * awake fixes the record number and opens the play, which on_destroy closes. Right and wrong
 * answers are counted in memory and the new total is written each time, while seconds and touches
 * are copied from the hand-over keys when asked for. Whichever figure comes first triggers
 * start_figures.
 */
#include "records/EmotionData.h"

#include "records/GameNames.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/RecorderWrites.h"
#include "records/WayOut.h"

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
    play_ = begin_play(records::game_name::Emotions);
}

void EmotionData::on_destroy() {
    end_play(play_);
}

void EmotionData::TrueClickCount() {
    log_right();
    start_figures();
    write_integer(keys::emotions_true, a, ++k);
}

void EmotionData::WrongClickCount() {
    log_wrong();
    // Comes before ++i, so the totals handed on do not yet include this answer.
    start_figures();
    write_integer(keys::emotions_wrong, a, ++i);
    // Played last, when the answer is already logged and counted.
    play_wrong_sound(wrong, "EmotionData");
}

void EmotionData::EmotionsFinished() {
    log_completed();
    write_mark(keys::emotions_finished, a, kCompletedMark);
}

void EmotionData::EmotionsNotFinished() {
    left_by(records::way_out::Router);
}

void EmotionData::left_by(std::string_view way) {
    log_left(way);
    write_mark(keys::emotions_not_finished, a, kLeftMark);
}

void EmotionData::SaveTimeEmotions() {
    a = current_session();
    start_figures();
    copy_hand_over(key::PlayTimeEmotions, keys::emotions_time, a);
}

void EmotionData::TouchCountEmotions() {
    // Reads the number afresh, so the touches go to the record current now; later counts and marks
    // follow it.
    a = current_session();
    start_figures();
    copy_hand_over(key::TouchCountEmotions, keys::emotions_touch_number, a);
}

void EmotionData::start_figures() {
    // The time, the touches or an answer may come first, in any order. The flag lets only the
    // first of them replace the earlier figures; a second run would also hit what this play has
    // written.
    if (figures_started_) return;
    figures_started_ = true;
    replace_earlier_play(a, {{&keys::emotions_true, k}, {&keys::emotions_wrong, i}},
                         {&keys::emotions_time, &keys::emotions_touch_number});
}

}  // namespace records
