/*
 * Describes the columns of every export: name, type, unit, allowed values and meaning, in the
 * order they are written. Events, plays, consents and the codebook are fixed at compile time; the
 * records table is put together on first use from the session record's keys, between a fixed head
 * and the stamp columns. export_tables lists all five. The entries are positional and mostly text,
 * so two texts swapped by mistake still compile, and a column moved here must move in the code
 * that writes its rows too.
 */
#include "research/ExportColumns.h"

#include <vector>

#include "records/RecordSchema.h"
#include "research/EventCodes.h"
#include "research/EventKind.h"

namespace research {

namespace {

using enum ColumnType;

// The records export: its own first column, then one per key of the session record (the
// schema's, records::record_keys()), then the research tables' stamp of the record.
constexpr ExportColumn kRecordHead[] = {
    {"session", integer, "", "1, 2, …", "the record's number on this device"},
};

// These seven columns follow the record's keys. A missing value has its own reason in each column,
// so the values text has to say which; consent_participant, for instance, is missing for a consent
// given for the device, while consent_time is missing when there is none.
constexpr ExportColumn kRecordStamp[] = {
    {"participant", string, "", "16 letters and digits; missing: a record opened before IDs were given",
     "the child's pseudonymous participant ID, the same in every record of the child"},
    {"consent_time", datetime, "", "UTC; missing: no consent", "when the policy in force was accepted"},
    {"consent_version", integer, "", "1, 2, …; missing: no consent",
     "the version of the consent text accepted"},
    {"app_version", string, "", "", "the version of the application that opened the record"},
    {"consent_participant", string, "", "missing: a consent given once for the device",
     "the child the consent was given for"},
    {"started_at", datetime, "",
     "local time with its UTC offset; missing: the record has no event and was opened before opening "
     "times were kept",
     "the time of the record's first event; for a record with no event, when it was opened"},
    {"ended_at", datetime, "",
     "local time with its UTC offset; missing: the record has no event and no quit was noted while it "
     "was the newest",
     "the time of the record's last event; for a record with no event, the quit"},
};

// Uses the constants the event log writes, so the spelling cannot differ. A new kind has to be
// added here and also in the values text of the kind column, which repeats the nine names by hand.
constexpr std::string_view kEventKinds[] = {
    event_kind::PlayStarted, event_kind::Shown, event_kind::Right,  event_kind::Wrong,   event_kind::Touch,
    event_kind::Completed,   event_kind::Left,  event_kind::Paused, event_kind::Resumed,
};

// Adjacent literals join without a space, so each piece carries its own. The four forms here are
// the four alternatives of kStimulusPattern and must change with it; the example
// card:s1_04:cat/fish/bird/rabbit matches as question s1_04, picture cat and three more pictures
// after slashes. The quoted Turkish words are spelt as a reader knows them, while the lookup table
// in EventCodes.cpp holds them in ASCII ("uzgun").
constexpr std::string_view kStimulusValues =
    "emotion:<emotion> (Emotions: the emotion asked for; happy \"mutlu\", sad \"üzgün\", angry \"kızgın\", "
    "surprised \"şaşkın\", afraid \"korkmuş\"), "
    "card:<question>:<picture>/<picture>/<picture>/<picture> (Cards: the question's name in its table, "
    "s1_01, s1_02, … in the first set, s2_01, … in the second, and its four card pictures left to right, "
    "e.g. "
    "card:s1_04:cat/fish/bird/rabbit), shape:<shape> (Shapes: the shape that appeared; square, "
    "triangle, circle; \"Kare\", \"Üçgen\", \"Yuvarlak\"), colour:<colour> (Throwing: the colour of the ball "
    "to throw, the target to hit; red, "
    "green, blue); lowercase ASCII, the same on every layout and in every language; missing: not a shown, "
    "right or wrong, or written before events carried it";
// Shapes and Throwing use other prefixes here than in the stimulus, so the two sides stay
// distinct: a square put into the circle's hole has stimulus shape:square and answer hole:circle.
// Emotions and Cards use the same prefix on both sides, and only the column tells them apart.
constexpr std::string_view kAnswerValues =
    "emotion:<emotion> (Emotions: the emotion of the face touched), card:<picture> (Cards: the picture of "
    "the card touched), hole:<shape> (Shapes: the hole the shape went into), target:<colour> (Throwing: the "
    "target the ball struck); on a wrong, what was picked, not what was right; missing: not a right or "
    "wrong, or written before events carried it";

// The order is the one write_event in EventExport.cpp follows. Most entries stop after the meaning
// and leave the rest at its default; kind fills the ninth place with its list of kinds, stimulus
// and answer the tenth with their patterns, which is why they spell out the empty places before
// it.
constexpr ExportColumn kEventColumns[] = {
    {"event", integer, "", "1, 2, …; never reused", "the event's number in the store"},
    {"participant", string, "", "missing: a record without an ID", "the child's participant ID"},
    {"session", integer, "", "", "the record the event belongs to (the records export's session)"},
    {"play", integer, "", "0: outside a play",
     "the play's number, unique on the device (the plays export's play)"},
    {"game", string, "", "Cards, Shapes, Throwing, Emotions; missing: outside a play", "the game played"},
    {"kind", string, "", "play_started, shown, right, wrong, touch, completed, left, paused, resumed",
     "what happened", "", "", "", kEventKinds},
    {"time_ms", integer, "ms", "",
     "milliseconds since the play started (outside a play: since the run started), "
     "on a clock that a change of the device's clock does not move"},
    {"item", string, "",
     "for left: the way out (router, home, restart, card_show, fact_cards, star_board, "
     "practice, exit, quit, closed: the browser page went, interrupted: the run ended without "
     "closing the play, which the next start closed at its last event); missing: none",
     "the scene object concerned (a panel, a card stack, a shape or ball), kept as older exports wrote it; "
     "its name may change with the layout: analyse stimulus and answer instead"},
    {"x", number, "px", "missing: not a touch", "where the finger landed, from the screen's left"},
    {"y", number, "px", "missing: not a touch", "where the finger landed, from the screen's top"},
    {"wall_time", datetime, "",
     "local time with its UTC offset, to the millisecond; missing: written before "
     "events carried it",
     "the device's clock when the event happened"},
    {"stimulus",
     string,
     "",
     kStimulusValues,
     "what was shown: on a shown, the question that appeared; on a right or wrong, the one answered",
     "",
     "",
     "",
     {},
     event_code::kStimulusPattern},
    {"answer",
     string,
     "",
     kAnswerValues,
     "what the child picked, on a right or wrong",
     "",
     "",
     "",
     {},
     event_code::kAnswerPattern},
};

// A missing participant alone is ambiguous, as it stands both for a consent given for the device
// and for a child who never registered; status tells the two apart.
constexpr ExportColumn kConsentColumns[] = {
    {"consent", integer, "", "1, 2, …; never reused", "the consent's number in the order given"},
    {"accepted_at", datetime, "", "UTC", "when the adult accepted the policy"},
    {"text_version", integer, "", "1, 2, …", "the version of the consent text accepted"},
    {"participant", string, "", "missing: given for the device, or for a child who never registered",
     "the child it was given for"},
    {"status", string, "", "device, child, unclaimed",
     "given once for the device, for the child named, or for a child whose registration never followed"},
};

// The ways listed under way are the same eleven as in the item column of the events, written out a
// second time, so a new way out belongs in both texts.
constexpr ExportColumn kPlayColumns[] = {
    {"play", integer, "", "1, 2, …; never reused", "the play's number (the events export's play)"},
    {"participant", string, "", "missing: a record without an ID", "the child's participant ID"},
    {"session", integer, "", "", "the record the play belongs to (the records export's session)"},
    {"game", string, "", "Cards, Shapes, Throwing, Emotions", "the game played"},
    {"started_at", datetime, "", "local time with its UTC offset; missing: written before events carried it",
     "when the play started (its play_started event)"},
    {"ended_at", datetime, "", "as started_at; missing also while the play has no end",
     "when the play was completed or left (else its last event)"},
    {"seconds", number, "s", "",
     "time from the play's start to its end (else its last event), background time included"},
    {"right", integer, "actions", "", "right events of the play", "Doğru"},
    {"wrong", integer, "actions", "", "wrong events of the play", "Yanlış"},
    {"touches", integer, "touches", "", "touch events of the play"},
    {"outcome", string, "",
     "completed, left; missing: no end was logged yet (a run cut off, until the next start closes the "
     "play as interrupted)",
     "how the play ended"},
    {"way", string, "",
     "for left: router, home, restart, card_show, fact_cards, star_board, practice, exit, "
     "quit, closed, interrupted (as the event's item); missing otherwise",
     "the way the play was left"},
};

// The codebook is itself one of the exports, so these columns describe it too. The lists under
// table, type and unit are plain text: a new export, column type or unit has to be added to them
// by hand.
constexpr ExportColumn kCodebookColumns[] = {
    {"table", string, "", "records, events, plays, consents, codebook, all",
     "the export the column belongs to"},
    {"column", string, "", "", "the column's name in the export"},
    {"type", string, "", "integer, number, string, datetime",
     "what every value of the column is (Table Schema)"},
    {"unit", string, "", "s, ms, px, years, actions, moves, touches; missing: none", "the unit of a number"},
    {"values", string, "", "", "the allowed values and what a missing value means"},
    {"meaning", string, "", "", "what the column holds"},
    {"screen_word", string, "", "missing: none", "the Turkish word on the screen or in the report file"},
    {"store_key", string, "", "missing: not a key of the store",
     "the store's and the report file's key name"},
};

// Facts about the export as a whole, not about a row, so they belong to no ExportTable and are
// reached only through export_info_columns().
constexpr ExportColumn kInfoColumns[] = {
    {"time_zone", string, "", "an IANA time zone name (Europe/Istanbul); missing: unknown",
     "the device's time zone when the export was written"},
    {"export_app_version", string, "", "", "the version of the application that wrote the export"},
};

constexpr ExportTable kEvents{"events", "one row per event of a play", kEventColumns};
constexpr ExportTable kConsents{"consents", "one row per acceptance of the policy", kConsentColumns};
constexpr ExportTable kPlays{"plays", "one row per play of a game, from the events", kPlayColumns};
constexpr ExportTable kCodebook{"codebook", "one row per column of every export", kCodebookColumns};

ExportColumn column_of(const records::RecordKey& entry) {
    const records::KeyColumn& column = entry.column;
    // A key is either an integer or, for any other key type, a string; number and datetime do not
    // arise from record keys. The last two places take the key's prefix and game, which the fixed
    // columns in this file leave empty.
    return {column.name,    column.type == records::KeyType::integer ? integer : string,
            column.unit,    column.values,
            column.meaning, column.screen_word,
            entry.prefix,   entry.game};
}

// The order is head, keys in the order of record_keys(), stamp: with 40 keys that makes 1 + 40 + 7
// = 48 columns. A key added to the schema gets its column here without a change in this file.
std::vector<ExportColumn> record_columns() {
    std::vector<ExportColumn> columns(std::begin(kRecordHead), std::end(kRecordHead));
    for (const records::RecordKey* entry : records::record_keys()) columns.push_back(column_of(*entry));
    columns.insert(columns.end(), std::begin(kRecordStamp), std::end(kRecordStamp));
    return columns;
}

}  // namespace

const ExportTable& records_table() {
    // Both are static, so the columns are gathered once, on the first call, and the reference
    // returned stays valid. columns must come first, since table is made from it.
    static const std::vector<ExportColumn> columns = record_columns();
    static const ExportTable table{"records", "one row per session record (a visit of a child)", columns};
    return table;
}

const ExportTable& events_table() {
    return kEvents;
}

const ExportTable& consents_table() {
    return kConsents;
}

const ExportTable& plays_table() {
    return kPlays;
}

const ExportTable& codebook_table() {
    return kCodebook;
}

std::span<const ExportColumn> export_info_columns() {
    return kInfoColumns;
}

std::span<const ExportTable* const> export_tables() {
    // The records table goes in through its function, because it does not exist until that has
    // run; the others are constants. A new table must be added here to be found by those who go
    // through the list.
    static const ExportTable* const tables[] = {&records_table(), &kEvents, &kPlays, &kConsents, &kCodebook};
    return tables;
}

std::string_view type_name(ColumnType type) {
    switch (type) {
        case integer:
            return "integer";
        case number:
            return "number";
        case datetime:
            return "datetime";
        // string leaves the switch for the return below, which also gives a value outside the
        // enumeration a name. Without a default, a compiler can warn when a new type has no case.
        case string:
            break;
    }
    return "string";
}

}  // namespace research
