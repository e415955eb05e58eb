/*
 * Carries the game recorders' results to two places: counts and marks go into the preference store
 * under keys built by `session_key`, and events go to the journal. The number that `begin_play`
 * returns has to be kept and handed to `end_play`, while the log calls between them take no play
 * number.
 */
#include "records/RecorderWrites.h"

#include <string>

#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "records/RecordJournal.h"
#include "records/RecordSchema.h"

namespace records::recorder_writes {

// Read from the store at each call, so a record opened in between is seen.
std::int32_t current_session() {
    return engine::prefs().get_int(key::Session);
}

void write_integer(const RecordKey& entry, std::int32_t session, std::int32_t value) {
    engine::prefs().set_int(session_key(entry, session), value);
}

void write_mark(const RecordKey& entry, std::int32_t session, std::string_view mark) {
    engine::prefs().set_string(session_key(entry, session), mark);
}

// Writes a hand-over value of 0 as 0, unlike `replace_earlier_play`, which leaves the key absent.
void copy_hand_over(std::string_view hand_over_key, const RecordKey& entry, std::int32_t session) {
    write_integer(entry, session, engine::prefs().get_int(hand_over_key));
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
                          std::initializer_list<std::pair<const RecordKey*, std::int32_t>> counts,
                          std::initializer_list<const RecordKey*> ended) {
    auto& store = engine::prefs();
    auto forget = [&store](const std::string& key) {
        if (store.has_key(key)) store.delete_key(key);
    };
    // A count of 0 is left absent (it reads as 0), as a play that never counted leaves it.
    for (const auto& [entry, value] : counts) {
        // In record 3, right 1 and wrong 0 store "True3" as 1 and remove any "Wrong3" of an
        // earlier play.
        if (value != 0)
            write_integer(*entry, session, value);
        else
            forget(session_key(*entry, session));
    }
    // Removed without a new value, since this play has not ended yet.
    for (const RecordKey* entry : ended) forget(session_key(*entry, session));
}

}  // namespace records::recorder_writes
