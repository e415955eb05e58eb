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
    {"table", "events",
     "CREATE TABLE events (id INTEGER PRIMARY KEY, play INTEGER NOT NULL, session INTEGER NOT NULL, "
     "game TEXT NOT NULL, kind TEXT NOT NULL, time_ms INTEGER NOT NULL, item TEXT NOT NULL, x REAL, y REAL)"},
    {"index", "events_by_session", "CREATE INDEX events_by_session ON events (session)"},
    {"table", "record_stamps",
     "CREATE TABLE record_stamps (session INTEGER PRIMARY KEY, participant TEXT NOT NULL, "
     "consent_time TEXT NOT NULL, consent_version TEXT NOT NULL, app_version TEXT NOT NULL, "
     "consent_participant TEXT NOT NULL DEFAULT '')",
     "CREATE TABLE record_stamps (session INTEGER PRIMARY KEY, participant TEXT NOT NULL, "
     "consent_time TEXT NOT NULL, consent_version TEXT NOT NULL, app_version TEXT NOT NULL)",
     "ALTER TABLE record_stamps ADD COLUMN consent_participant TEXT NOT NULL DEFAULT ''"},
    {"table", "consents",
     "CREATE TABLE consents (id INTEGER PRIMARY KEY, accepted_at TEXT NOT NULL, text_version TEXT NOT NULL, "
     "participant TEXT NOT NULL DEFAULT '')",
     "CREATE TABLE consents (id INTEGER PRIMARY KEY, accepted_at TEXT NOT NULL, text_version TEXT NOT NULL)",
     "ALTER TABLE consents ADD COLUMN participant TEXT NOT NULL DEFAULT ''"},
};

constexpr const char* kTables[] = {"prefs", "events", "record_stamps", "consents"};

}  // namespace

std::span<const SchemaObject> objects() {
    return kObjects;
}

std::span<const char* const> tables() {
    return kTables;
}

}  // namespace engine::store_schema
