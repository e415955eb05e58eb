#pragma once

#include <span>
#include <string>
#include <string_view>

#include "records/KeyRule.h"

namespace records {

/// How the exports and the codebook describe a key's column.
struct KeyColumn {
    std::string_view name;     ///< the export's column, a snake_case identifier valid in R, Stata and SPSS
    KeyType type;              ///< integer or text as the exports type it (an age is stored as a text)
    std::string_view unit;     ///< empty: none
    std::string_view values;   ///< the allowed values in words; empty: any of the type
    std::string_view meaning;  ///< English
    std::string_view screen_word = {};  ///< the Turkish word on the data screen and in the report file
};

/// One key of the session record: the prefix that the record's number follows
/// ("360Wrong" and 3 give "360Wrong3"), what the import check lets it hold, the game it
/// measures, its export column and codebook text, and whether it can identify the child.
struct RecordKey {
    std::string_view prefix;
    KeyRule rule;
    /// The game whose measure it is (a name of game_name); empty for the registration, the
    /// header and the quit stamp.
    std::string_view game;
    KeyColumn column;
    /// A name or a free text typed by the adult: it never leaves the device in a sync and
    /// the pseudonymous export leaves it out.
    bool identifies_child = false;
};

/// Every key of the session record, in the order of the records export's columns. The key
/// tables, the import check, the report, the exports, the codebook and the data screen
/// read this table; the writers write through its entries.
std::span<const RecordKey* const> record_keys();

/// The entry whose prefix is `prefix`; null for a text that is no prefix of the record.
const RecordKey* record_key(std::string_view prefix);

/// The key of `entry` in record `session` ("360Wrong" and 3 give "360Wrong3").
std::string session_key(const RecordKey& entry, int session);

/// The entries by name, for the components that write them and the readers that show one.
namespace keys {
// Registration and header.
extern const RecordKey session_number;
extern const RecordKey guide_count;
extern const RecordKey player_name;
extern const RecordKey player_info;
extern const RecordKey player_sex;
extern const RecordKey player_age;
// Cards.
extern const RecordKey cards_true;
extern const RecordKey cards_wrong;
extern const RecordKey cards_time;
extern const RecordKey touch_number;
extern const RecordKey cards_finished;
extern const RecordKey cards_not_finished;
// Shapes, which counts no touches.
extern const RecordKey shapes_true;
extern const RecordKey shapes_wrong;
extern const RecordKey shapes_time;
extern const RecordKey shapes_finished;
extern const RecordKey shapes_not_finished;
// Throwing.
extern const RecordKey true_360;
extern const RecordKey wrong_360;
extern const RecordKey time_360;
extern const RecordKey touch_number_360;
extern const RecordKey finished_360;
extern const RecordKey not_finished_360;
// Emotions.
extern const RecordKey emotions_true;
extern const RecordKey emotions_wrong;
extern const RecordKey emotions_time;
extern const RecordKey emotions_touch_number;
extern const RecordKey emotions_finished;
extern const RecordKey emotions_not_finished;
// Quit stamp.
extern const RecordKey exit_time;
extern const RecordKey day_time;
}  // namespace keys

}  // namespace records
