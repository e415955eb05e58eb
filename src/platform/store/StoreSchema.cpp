#include "platform/store/StoreSchema.h"

namespace engine::store_schema {

namespace {

// Rowid tables with INTEGER PRIMARY KEY and a plain index: SQLite adds no hidden objects
// (autoindex, sqlite_sequence), so the file holds exactly these. A column added later is
// appended by ALTER TABLE, which leaves SQLite's copy of the CREATE text equal to the
// current one: old and new files end up alike.
constexpr SchemaObject kObjects[] = {
    {"table", "prefs",
     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
     "int_value INTEGER, text_value TEXT) WITHOUT ROWID"},
    // wall_time: the device's clock at the event; stimulus and answer: the codes of what was
    // shown and what was picked (research/EventCodes.h). NULL in a row written before the
    // column, or where the event has none.
    {"table",
     "events",
     "CREATE TABLE events (id INTEGER PRIMARY KEY, play INTEGER NOT NULL, session INTEGER NOT NULL, "
     "game TEXT NOT NULL, kind TEXT NOT NULL, time_ms INTEGER NOT NULL, item TEXT NOT NULL, x REAL, y REAL, "
     "wall_time TEXT, stimulus TEXT, answer TEXT)",
     {{"CREATE TABLE events (id INTEGER PRIMARY KEY, play INTEGER NOT NULL, session INTEGER NOT NULL, "
       "game TEXT NOT NULL, kind TEXT NOT NULL, time_ms INTEGER NOT NULL, item TEXT NOT NULL, x REAL, y "
       "REAL, "
       "wall_time TEXT)",
       "ALTER TABLE events ADD COLUMN stimulus TEXT; ALTER TABLE events ADD COLUMN answer TEXT"},
      {"CREATE TABLE events (id INTEGER PRIMARY KEY, play INTEGER NOT NULL, session INTEGER NOT NULL, "
       "game TEXT NOT NULL, kind TEXT NOT NULL, time_ms INTEGER NOT NULL, item TEXT NOT NULL, x REAL, y "
       "REAL)",
       "ALTER TABLE events ADD COLUMN wall_time TEXT; ALTER TABLE events ADD COLUMN stimulus TEXT; "
       "ALTER TABLE events ADD COLUMN answer TEXT"}}},
    {"index", "events_by_session", "CREATE INDEX events_by_session ON events (session)"},
    {"table",
     "record_stamps",
     "CREATE TABLE record_stamps (session INTEGER PRIMARY KEY, participant TEXT NOT NULL, "
     "consent_time TEXT NOT NULL, consent_version TEXT NOT NULL, app_version TEXT NOT NULL, "
     "consent_participant TEXT NOT NULL DEFAULT '')",
     {{"CREATE TABLE record_stamps (session INTEGER PRIMARY KEY, participant TEXT NOT NULL, "
       "consent_time TEXT NOT NULL, consent_version TEXT NOT NULL, app_version TEXT NOT NULL)",
       "ALTER TABLE record_stamps ADD COLUMN consent_participant TEXT NOT NULL DEFAULT ''"}}},
    // for_child: given for the child registered next, not once for the device. Before the
    // column, a consent that named a child was one; an unnamed one counts as the device's.
    {"table",
     "consents",
     "CREATE TABLE consents (id INTEGER PRIMARY KEY, accepted_at TEXT NOT NULL, text_version TEXT NOT NULL, "
     "participant TEXT NOT NULL DEFAULT '', for_child INTEGER NOT NULL DEFAULT 0)",
     {{"CREATE TABLE consents (id INTEGER PRIMARY KEY, accepted_at TEXT NOT NULL, "
       "text_version TEXT NOT NULL, participant TEXT NOT NULL DEFAULT '')",
       "ALTER TABLE consents ADD COLUMN for_child INTEGER NOT NULL DEFAULT 0; "
       "UPDATE consents SET for_child = 1 WHERE participant <> ''"},
      {"CREATE TABLE consents (id INTEGER PRIMARY KEY, accepted_at TEXT NOT NULL, "
       "text_version TEXT NOT NULL)",
       "ALTER TABLE consents ADD COLUMN participant TEXT NOT NULL DEFAULT ''; "
       "ALTER TABLE consents ADD COLUMN for_child INTEGER NOT NULL DEFAULT 0"}}},
    // The highest event, play and consent number ever given: rowids alone would give the
    // numbers of erased newest rows again, which an earlier export already cited.
    {"table", "numbers_given",
     "CREATE TABLE numbers_given (name TEXT PRIMARY KEY NOT NULL, last INTEGER NOT NULL) WITHOUT ROWID"},
    // An erasure (a withdrawal, an erase of everything) not yet finished in the folder's other
    // files: recorded by the transaction that deleted the rows, dropped once every file is
    // clean and the write-ahead log is emptied. `kind` is "withdraw" or "erase_all".
    {"table", "erasures",
     "CREATE TABLE erasures (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, participant TEXT NOT NULL)"},
    // What identifies the withdrawn child beside its ID (names, information texts).
    {"table", "erasure_texts",
     "CREATE TABLE erasure_texts (id INTEGER PRIMARY KEY, erasure INTEGER NOT NULL, text TEXT NOT NULL)"},
    // The data-folder files an erasure still has to clean, by name inside the folder.
    {"table", "erasure_files",
     "CREATE TABLE erasure_files (id INTEGER PRIMARY KEY, erasure INTEGER NOT NULL, file TEXT NOT NULL)"},
};

// A file written before numbers_given existed (or by any run) catches up with the numbers
// it holds, so that each stored number stays and the next one follows the highest.
constexpr const char* kNumbersCatchUp =
    "INSERT OR IGNORE INTO numbers_given (name, last) VALUES ('event', 0), ('play', 0), ('consent', 0); "
    "UPDATE numbers_given SET last = max(last, (SELECT coalesce(max(id), 0) FROM events)) "
    "WHERE name = 'event'; "
    "UPDATE numbers_given SET last = max(last, (SELECT coalesce(max(play), 0) FROM events)) "
    "WHERE name = 'play'; "
    "UPDATE numbers_given SET last = max(last, (SELECT coalesce(max(id), 0) FROM consents)) "
    "WHERE name = 'consent'";

constexpr const char* kTables[] = {"prefs", "events", "record_stamps", "consents"};

}  // namespace

std::span<const SchemaObject> objects() {
    return kObjects;
}

std::span<const char* const> tables() {
    return kTables;
}

const char* numbers_catch_up() {
    return kNumbersCatchUp;
}

}  // namespace engine::store_schema
