#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace engine {
class Sound;
}

/// What the four game statistics recorders share: how they write into the current
/// session record. Each recorder names its keys (the schema's entries); these do the writing.
namespace records {
struct RecordKey;
}

namespace records::recorder_writes {

/// The number of the newest session record ("Session").
std::int32_t current_session();
/// entry's key of the record ← value.
void write_integer(const RecordKey& entry, std::int32_t session, std::int32_t value);
/// entry's key of the record ← mark ("Tamamlandi" or "TerkEtti").
void write_mark(const RecordKey& entry, std::int32_t session, std::string_view mark);
/// entry's key of the record ← the integer under the hand-over key.
void copy_hand_over(std::string_view hand_over_key, const RecordKey& entry, std::int32_t session);
/// Plays the recorder's wrong-action sound; a sound that the scene did not wire is a
/// programming error (logged), and the count is kept all the same.
void play_wrong_sound(engine::Sound* wrong, std::string_view recorder);

// The recorders' part of the event log: every game reaches them at its right and wrong
// actions and its completed and left marks. Logged before the store write, whose commit
// takes a moment, so that the event time is the moment of the action.
/// A play of `game` starts with the recorder's scene; returns its number in the log.
std::int64_t begin_play(std::string_view game);
/// The recorder leaves with its scene: its play is over.
void end_play(std::int64_t play);
void log_right();
void log_wrong();
void log_completed();
void log_left(std::string_view way);

/// The first write of a play into its record: the game's counts are written together (a
/// count of 0 as an absent key) and the seconds and touches of an earlier play of the
/// game in that record are removed, so
/// that the record's figures of a game always come from one play (its marks stay: a
/// record may hold both). `counts`: the key and this play's value; `ended`: the keys of
/// the figures written when a play ends.
void replace_earlier_play(std::int32_t session,
                          std::initializer_list<std::pair<const RecordKey*, std::int32_t>> counts,
                          std::initializer_list<const RecordKey*> ended);

}  // namespace records::recorder_writes
