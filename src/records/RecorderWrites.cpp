#include "records/RecorderWrites.h"

#include <string>

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "records/RecordJournal.h"

namespace records::recorder_writes {

std::int32_t current_session() {
    return engine::prefs().get_int(key::Session);
}

void write_integer(std::string_view prefix, std::int32_t session, std::int32_t value) {
    engine::prefs().set_int(session_key(prefix, session), value);
}

void write_mark(std::string_view prefix, std::int32_t session, std::string_view mark) {
    engine::prefs().set_string(session_key(prefix, session), mark);
}

void copy_hand_over(std::string_view hand_over_key, std::string_view prefix, std::int32_t session) {
    write_integer(prefix, session, engine::prefs().get_int(hand_over_key));
}

void play_wrong_sound(engine::Sound* wrong, std::string_view recorder) {
    if (!wrong) {
        engine::current().report_programming_error(std::string(recorder) +
                                                   ": the scene did not wire its `wrong` sound");
        return;
    }
    wrong->play();
}

std::int64_t begin_play(std::string_view game) {
    return journal().play_started(game);
}

void end_play(std::int64_t play) {
    journal().play_closed(play);
}

void log_right() {
    journal().right();
}

void log_wrong() {
    journal().wrong();
}

void log_completed() {
    journal().completed();
}

void log_left(std::string_view way) {
    journal().left(way);
}

void replace_earlier_play(std::int32_t session,
                          std::initializer_list<std::pair<std::string_view, std::int32_t>> counts,
                          std::initializer_list<std::string_view> ended) {
    auto& store = engine::prefs();
    auto forget = [&store](const std::string& key) {
        if (store.has_key(key)) store.delete_key(key);
    };
    // A count of 0 is left absent (it reads as 0), as a play that never counted leaves it.
    for (const auto& [prefix, value] : counts) {
        if (value != 0)
            write_integer(prefix, session, value);
        else
            forget(session_key(prefix, session));
    }
    for (std::string_view prefix : ended) forget(session_key(prefix, session));
}

}  // namespace records::recorder_writes
