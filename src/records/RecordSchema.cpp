/*
 * Builds the fixed table that describes the session record. Each entry in `keys` joins a stored
 * prefix to its import rule, its game, its export column and its codebook text, and `kRecordKeys`
 * lists the entries' addresses in column order. Readers walk that list through `record_keys` or
 * look up one prefix with `record_key`, while writers name an entry and let `session_key` add the
 * record number. The header must be included here: its extern declarations give these constexpr
 * objects external linkage. A new key needs its declaration, its definition and its row in the
 * list.
 */
#include "records/RecordSchema.h"

#include <algorithm>

#include "records/GameNames.h"
#include "records/Keys.h"

namespace records {

namespace {

using enum KeyType;

// The four games share these two wordings, so their mark columns read alike in the codebook. A
// mark is either its fixed word or an absent key; no word is listed for the opposite case.
constexpr std::string_view kMarkCompleted = "\"Tamamlandi\" (completed); missing: not completed";
constexpr std::string_view kMarkLeft = "\"TerkEtti\" (left before the end); missing: not left";
constexpr std::string_view kNotPlayed = "missing: the game was not played in the record";

}  // namespace

// The key texts are the store's and the report file's; the column names are the exports' own.
namespace keys {

// `StoreData::open_record` writes this first, with the same number in key and value: record 7
// holds 7 under "SessionNumber7". The lower bound is 1 because a new record takes the old count
// plus one, and opening stops once the count reaches `kMaxRecordNumber`. The empty game field
// marks it as no game's measure.
constexpr RecordKey session_number{"SessionNumber",
                                   rule::integer(1, kMaxRecordNumber),
                                   {},
                                   {"session_number", integer, "", "equal to session",
                                    "the number stored in the record when it was opened"}};
// Copied from the integer under `key::Guide` while the record is being opened, so it belongs to
// the record and not to the child's registration, and is not among the keys copied for the same
// child.
constexpr RecordKey guide_count{"GuideCount",
                                rule::guide,
                                {},
                                {"guide", integer, "", "0 (none chosen), 1 (girl), 2 (boy)",
                                 "the guide character when the record was opened"}};
// The closing `true` is `identifies_child`, outside the column's braces. Dropping it would
// compile, as the member defaults to false, and would let the name into the pseudonymous export.
constexpr RecordKey player_name{
    "PlayerName", rule::typed, {}, {"player_name", text, "", "", "the child's name as typed", "Ad"}, true};
// Flagged like the name, since a free text can name the child or describe the family.
constexpr RecordKey player_info{"PlayerInfo",
                                rule::typed,
                                {},
                                {"player_info", text, "", "", "the free text typed by the adult", "Bilgi"},
                                true};
// Carries no `identifies_child` flag, so this column stays in the pseudonymous export, as the age
// does.
constexpr RecordKey player_sex{
    "PlayerSex",
    rule::word,
    {},
    {"player_sex", text, "", "\"Kız\" (girl), \"Erkek\" (boy); missing: not given (\"-\" on the form)",
     "the child's sex as chosen on the form", "Cinsiyet"}};
// The rule and the column type differ on purpose: the store holds a text, checked as a word, while
// the exports type the column as an integer.
constexpr RecordKey player_age{"PlayerAge",
                               rule::word,
                               {},
                               {"player_age", integer, "years",
                                "3 to 13; missing: not given (\"-\" on the form)", "the child's age", "Yaş"}};

// The Cards prefixes for answers and time carry no game name, so the game field is what ties
// "True3" to Cards in record 3.
constexpr RecordKey cards_true{
    "True",
    rule::count,
    game_name::Cards,
    {"cards_right", integer, "actions", kNotPlayed, "right answers in the Cards game", "Doğru Tıklama"}};
constexpr RecordKey cards_wrong{
    "Wrong",
    rule::count,
    game_name::Cards,
    {"cards_wrong", integer, "actions", kNotPlayed, "wrong answers in the Cards game", "Yanlış Tıklama"}};
constexpr RecordKey cards_time{
    "Time",
    rule::count,
    game_name::Cards,
    {"cards_seconds", integer, "s", kNotPlayed, "whole seconds the Cards game was played", "Saniye Sürdü"}};
// This prefix is also the beginning of "TouchNumber360", so a stored key can be read two ways; see
// `touch_number_360`. With no screen word given, `screen_word` stays empty.
constexpr RecordKey touch_number{
    "TouchNumber",
    rule::count,
    game_name::Cards,
    {"cards_touches", integer, "touches", kNotPlayed, "fingers landed during the Cards game"}};
constexpr RecordKey cards_finished{
    "CardsFinished",
    rule::word,
    game_name::Cards,
    {"cards_completed", text, "", kMarkCompleted, "the Cards game reached its end"}};
// A key of its own rather than a second value of `cards_finished`, because one record can hold
// both marks after two plays.
constexpr RecordKey cards_not_finished{
    "CardsNotFinished",
    rule::word,
    game_name::Cards,
    {"cards_left", text, "", kMarkLeft, "the Cards game was left before its end"}};

constexpr RecordKey shapes_true{
    "ShapesTrue",
    rule::count,
    game_name::Shapes,
    {"shapes_right", integer, "moves", kNotPlayed, "right moves in the Shapes game", "Doğru Hareket"}};
constexpr RecordKey shapes_wrong{
    "ShapesWrong",
    rule::count,
    game_name::Shapes,
    {"shapes_wrong", integer, "moves", kNotPlayed, "wrong moves in the Shapes game", "Yanlış Hareket"}};
constexpr RecordKey shapes_time{
    "ShapesTime",
    rule::count,
    game_name::Shapes,
    {"shapes_seconds", integer, "s", kNotPlayed, "whole seconds the Shapes game was played", "Saniye Sürdü"}};
constexpr RecordKey shapes_finished{
    "ShapesFinished",
    rule::word,
    game_name::Shapes,
    {"shapes_completed", text, "", kMarkCompleted, "the Shapes game reached its end"}};
constexpr RecordKey shapes_not_finished{
    "ShapesNotFinished",
    rule::word,
    game_name::Shapes,
    {"shapes_left", text, "", kMarkLeft, "the Shapes game was left before its end"}};

// The stored prefix begins with a digit, which neither a C++ identifier nor an R column name may
// do, hence `true_360` here and "throwing_right" in the exports.
constexpr RecordKey true_360{
    "360True",
    rule::count,
    game_name::Throwing,
    {"throwing_right", integer, "moves", kNotPlayed, "right throws in the Throwing game", "Doğru Hareket"}};
constexpr RecordKey wrong_360{
    "360Wrong",
    rule::count,
    game_name::Throwing,
    {"throwing_wrong", integer, "moves", kNotPlayed, "wrong throws in the Throwing game", "Yanlış Hareket"}};
constexpr RecordKey time_360{"360Time",
                             rule::count,
                             game_name::Throwing,
                             {"throwing_seconds", integer, "s", kNotPlayed,
                              "whole seconds the Throwing game was played", "Saniye Sürdü"}};
// Record 1 gives "TouchNumber3601", which is also the Cards touch key of record 3601.
// `open_record` logs such a sharing when it opens the later record.
constexpr RecordKey touch_number_360{
    "TouchNumber360",
    rule::count,
    game_name::Throwing,
    {"throwing_touches", integer, "touches", kNotPlayed, "fingers landed during the Throwing game"}};
constexpr RecordKey finished_360{
    "360Finished",
    rule::word,
    game_name::Throwing,
    {"throwing_completed", text, "", kMarkCompleted, "the Throwing game reached its end"}};
constexpr RecordKey not_finished_360{
    "360NotFinished",
    rule::word,
    game_name::Throwing,
    {"throwing_left", text, "", kMarkLeft, "the Throwing game was left before its end"}};

constexpr RecordKey emotions_true{
    "EmotionsTrue",
    rule::count,
    game_name::Emotions,
    {"emotions_right", integer, "moves", kNotPlayed, "right answers in the Emotions game", "Doğru Hareket"}};
constexpr RecordKey emotions_wrong{
    "EmotionsWrong",
    rule::count,
    game_name::Emotions,
    {"emotions_wrong", integer, "moves", kNotPlayed, "wrong answers in the Emotions game", "Yanlış Hareket"}};
constexpr RecordKey emotions_time{"EmotionsTime",
                                  rule::count,
                                  game_name::Emotions,
                                  {"emotions_seconds", integer, "s", kNotPlayed,
                                   "whole seconds the Emotions game was played", "Saniye Sürdü"}};
constexpr RecordKey emotions_touch_number{
    "EmotionsTouchNumber",
    rule::count,
    game_name::Emotions,
    {"emotions_touches", integer, "touches", kNotPlayed, "fingers landed during the Emotions game"}};
constexpr RecordKey emotions_finished{
    "EmotionsFinished",
    rule::word,
    game_name::Emotions,
    {"emotions_completed", text, "", kMarkCompleted, "the Emotions game reached its end"}};
constexpr RecordKey emotions_not_finished{
    "EmotionsNotFinished",
    rule::word,
    game_name::Emotions,
    {"emotions_left", text, "", kMarkLeft, "the Emotions game was left before its end"}};

// The quit handler casts the seconds to an integer, which drops the fraction: a run of 754.9 s is
// stored as 754.
constexpr RecordKey exit_time{
    "ExitTime",
    rule::count,
    {},
    {"exit_time", integer, "s", "missing: the application did not quit while the record was the newest",
     "whole seconds from the start of the run to the quit"}};
// Written directly after `exit_time` in the same quit handler, which is why the two are missing
// together.
constexpr RecordKey day_time{
    "DayTime",
    rule::word,
    {},
    {"day_time", text, "",
     "\"dd.MM.yyyy HH:mm:ss\" in local time, as the report file shows it; missing as exit_time",
     "local date and time of the quit, as written in the report file"}};

}  // namespace keys

namespace {

// One row per key, in the order of the records export's columns.
constexpr const RecordKey* kRecordKeys[] = {
    &keys::session_number,
    &keys::guide_count,
    &keys::player_name,
    &keys::player_info,
    &keys::player_sex,
    &keys::player_age,
    &keys::cards_true,
    &keys::cards_wrong,
    &keys::cards_time,
    &keys::touch_number,
    &keys::cards_finished,
    &keys::cards_not_finished,
    &keys::shapes_true,
    &keys::shapes_wrong,
    &keys::shapes_time,
    &keys::shapes_finished,
    &keys::shapes_not_finished,
    &keys::true_360,
    &keys::wrong_360,
    &keys::time_360,
    &keys::touch_number_360,
    &keys::finished_360,
    &keys::not_finished_360,
    &keys::emotions_true,
    &keys::emotions_wrong,
    &keys::emotions_time,
    &keys::emotions_touch_number,
    &keys::emotions_finished,
    &keys::emotions_not_finished,
    &keys::exit_time,
    &keys::day_time,
};

}  // namespace

// The span views a static array, so it and the pointers in it stay valid for the whole run and
// callers may keep them.
std::span<const RecordKey* const> record_keys() {
    return kRecordKeys;
}

// Matches the whole prefix without a record number: "360Wrong" finds its entry, "360Wrong3" gives
// null.
const RecordKey* record_key(std::string_view prefix) {
    // Scans from the first row and stops at the first match, so prefixes have to be unique: a
    // second row with the same prefix would never be found.
    const auto found = std::find_if(std::begin(kRecordKeys), std::end(kRecordKeys),
                                    [prefix](const RecordKey* entry) { return entry->prefix == prefix; });
    // The rows are themselves pointers, so `*found` is the address of the entry and not a copy of
    // it.
    return found == std::end(kRecordKeys) ? nullptr : *found;
}

// `entry.prefix` is a text, so this call goes to the overload that takes a prefix and does not
// recurse.
std::string session_key(const RecordKey& entry, int session) {
    return session_key(entry.prefix, session);
}

}  // namespace records
