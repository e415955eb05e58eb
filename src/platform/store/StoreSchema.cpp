#include "platform/store/StoreSchema.h"

namespace engine::store_schema {

namespace {

// One more change of a key: the counter rises and the key takes its value.
#define CHANGE_KEY(row)                                                \
    "UPDATE numbers_given SET last = last + 1 WHERE name = 'change'; " \
    "INSERT INTO key_changes (key, change) SELECT " row                \
    ".key, last FROM numbers_given "                                   \
    "WHERE name = 'change' ON CONFLICT (key) DO UPDATE SET change = excluded.change;"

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
    {"index", "events_by_play", "CREATE INDEX events_by_play ON events (play, kind)"},
    // The plays with events but no completed or left event yet, kept by the triggers below in
    // the transaction of every write of an event, so a start finds those an earlier run left
    // open without reading the events.
    {"table", "open_plays", "CREATE TABLE open_plays (play INTEGER PRIMARY KEY)"},
    {"trigger", "event_opens_play",
     "CREATE TRIGGER event_opens_play AFTER INSERT ON events WHEN NEW.play > 0 AND NEW.kind NOT IN "
     "('completed', 'left') BEGIN INSERT OR IGNORE INTO open_plays (play) SELECT NEW.play WHERE NOT EXISTS "
     "(SELECT 1 FROM events WHERE play = NEW.play AND kind IN ('completed', 'left')); END"},
    {"trigger", "event_closes_play",
     "CREATE TRIGGER event_closes_play AFTER INSERT ON events WHEN NEW.kind IN ('completed', 'left') "
     "BEGIN DELETE FROM open_plays WHERE play = NEW.play; END"},
    // An erasure takes a record's plays whole.
    {"trigger", "event_erased",
     "CREATE TRIGGER event_erased AFTER DELETE ON events BEGIN DELETE FROM open_plays WHERE play = OLD.play; "
     "END"},
    // opened_at, quit_at: empty in a row written before the columns.
    {"table",
     "record_stamps",
     "CREATE TABLE record_stamps (session INTEGER PRIMARY KEY, participant TEXT NOT NULL, "
     "consent_time TEXT NOT NULL, consent_version TEXT NOT NULL, app_version TEXT NOT NULL, "
     "consent_participant TEXT NOT NULL DEFAULT '', opened_at TEXT NOT NULL DEFAULT '', "
     "quit_at TEXT NOT NULL DEFAULT '')",
     {{"CREATE TABLE record_stamps (session INTEGER PRIMARY KEY, participant TEXT NOT NULL, "
       "consent_time TEXT NOT NULL, consent_version TEXT NOT NULL, app_version TEXT NOT NULL, "
       "consent_participant TEXT NOT NULL DEFAULT '')",
       "ALTER TABLE record_stamps ADD COLUMN opened_at TEXT NOT NULL DEFAULT ''; "
       "ALTER TABLE record_stamps ADD COLUMN quit_at TEXT NOT NULL DEFAULT ''"},
      {"CREATE TABLE record_stamps (session INTEGER PRIMARY KEY, participant TEXT NOT NULL, "
       "consent_time TEXT NOT NULL, consent_version TEXT NOT NULL, app_version TEXT NOT NULL)",
       "ALTER TABLE record_stamps ADD COLUMN consent_participant TEXT NOT NULL DEFAULT ''; "
       "ALTER TABLE record_stamps ADD COLUMN opened_at TEXT NOT NULL DEFAULT ''; "
       "ALTER TABLE record_stamps ADD COLUMN quit_at TEXT NOT NULL DEFAULT ''"}}},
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
    // Sync with a study server. An identity the server gave this store: the newest one
    // without last_event sends new numbers; an older one (the store was copied, restored
    // or moved) still sends its own numbers up to last_event. The fingerprint (machine,
    // file device and inode) tells a copy from the store that enrolled; moved_at_event is
    // the highest event number given when a writing open first saw it differ, before this
    // copy gave numbers of its own.
    {"table", "sync_identities",
     "CREATE TABLE sync_identities (id INTEGER PRIMARY KEY, server TEXT NOT NULL, device_id TEXT NOT NULL, "
     "token TEXT NOT NULL, study TEXT NOT NULL, site TEXT NOT NULL, first_event INTEGER NOT NULL, "
     "last_event INTEGER, event_watermark INTEGER NOT NULL, machine_id TEXT NOT NULL, "
     "file_device INTEGER NOT NULL, file_inode INTEGER NOT NULL, revoked INTEGER NOT NULL DEFAULT 0, "
     "moved_at_event INTEGER)"},
    // Every write of a key, numbered from one counter (numbers_given 'change') by the
    // triggers below, so in the same transaction as the write; a record's revision is the
    // highest change among its keys.
    {"table", "key_changes",
     "CREATE TABLE key_changes (key TEXT PRIMARY KEY NOT NULL, change INTEGER NOT NULL) WITHOUT ROWID"},
    {"trigger", "key_inserted",
     "CREATE TRIGGER key_inserted AFTER INSERT ON prefs BEGIN " CHANGE_KEY("NEW") " END"},
    {"trigger", "key_updated",
     "CREATE TRIGGER key_updated AFTER UPDATE ON prefs BEGIN " CHANGE_KEY("NEW") " END"},
    {"trigger", "key_deleted",
     "CREATE TRIGGER key_deleted AFTER DELETE ON prefs BEGIN " CHANGE_KEY("OLD") " END"},
    // The revision of each record the server acknowledged.
    {"table", "record_acks",
     "CREATE TABLE record_acks (record INTEGER PRIMARY KEY, revision INTEGER NOT NULL)"},
    // The consents the server acknowledged, by number.
    {"table", "consent_acks", "CREATE TABLE consent_acks (number INTEGER PRIMARY KEY)"},
    // Withdrawals made on this device that the server has not acknowledged yet.
    {"table", "outgoing_withdrawals",
     "CREATE TABLE outgoing_withdrawals (id INTEGER PRIMARY KEY, participant TEXT NOT NULL, "
     "at TEXT NOT NULL)"},
    // Withdrawals the server sent: held is NULL until this device ran its own withdrawal,
    // then whether it held the child; dropped once the server has the receipt.
    {"table", "incoming_withdrawals",
     "CREATE TABLE incoming_withdrawals (id INTEGER PRIMARY KEY, participant TEXT NOT NULL, held INTEGER)"},
    // How the last sync went, for the data screen (one row, id 1).
    {"table", "sync_outcome",
     "CREATE TABLE sync_outcome (id INTEGER PRIMARY KEY CHECK (id = 1), last_success TEXT, "
     "last_failure TEXT, failure TEXT, quarantined INTEGER NOT NULL DEFAULT 0, "
     "withdrawal_cursor INTEGER NOT NULL DEFAULT 0)"},
};

// A file written before numbers_given existed (or by any run) catches up with the numbers
// it holds, so that each stored number stays and the next one follows the highest.
constexpr const char* kNumbersCatchUp =
    "INSERT OR IGNORE INTO numbers_given (name, last) VALUES ('event', 0), ('play', 0), ('consent', 0), "
    "('change', 0); "
    "UPDATE numbers_given SET last = max(last, (SELECT coalesce(max(id), 0) FROM events)) "
    "WHERE name = 'event'; "
    "UPDATE numbers_given SET last = max(last, (SELECT coalesce(max(play), 0) FROM events)) "
    "WHERE name = 'play'; "
    "UPDATE numbers_given SET last = max(last, (SELECT coalesce(max(id), 0) FROM consents)) "
    "WHERE name = 'consent'";

// record_acks too: the record numbers start again after an erase of everything.
// A file from before key_changes: every key it holds counts as changed once, so that
// the records written then are sent too.
constexpr const char* kKeyChangesSeed =
    "UPDATE numbers_given SET last = last + 1 WHERE name = 'change'; "
    "INSERT OR IGNORE INTO key_changes (key, change) SELECT key, (SELECT last FROM numbers_given "
    "WHERE name = 'change') FROM prefs";

// A file from before open_plays: its plays with no completed or left event.
constexpr const char* kOpenPlaysSeed =
    "INSERT OR IGNORE INTO open_plays (play) SELECT play FROM events WHERE play > 0 GROUP BY play "
    "HAVING sum(kind IN ('completed', 'left')) = 0";

constexpr const char* kTables[] = {"prefs", "events", "record_stamps", "consents", "record_acks"};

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

const char* key_changes_seed() {
    return kKeyChangesSeed;
}

const char* open_plays_seed() {
    return kOpenPlaysSeed;
}

#undef CHANGE_KEY

}  // namespace engine::store_schema
