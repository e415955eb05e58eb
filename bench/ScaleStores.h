/*
 * Turns one played visit into a store of a requested size. cached_store drives the work:
 * play_visit leaves a database behind, read_pattern takes record 2 out of it with the record
 * number cut from its keys, and write_keys and write_rows put that pattern back once per record
 * number inside a single transaction. The tables must exist before the rows, so the engine opens
 * the new file before a Db does. A file named "complete", made as the last step, tells a finished
 * folder from an interrupted one. write_keys_as_json stands apart and exports the key table of a
 * store that already exists.
 */
#pragma once

// Stores of many records for bench_scale, built like real ones: one whole visit is played
// by the real executable (--autoplay), and its second record (keys and trial-level events)
// is written again under every record number straight into SQLite, in the tables the
// store's own code created. Each store is kept in a cache folder and reused by later runs.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/SqlitePrefsStore.h"

namespace bench::scale {

namespace fs = std::filesystem;

/// The record a visit wrote, as a pattern for the others.
struct RecordPattern {
    struct Key {
        std::string prefix;  // the key without its record number
        // 0 means int_value holds the value; with another kind it is text_value. write_keys and
        // write_keys_as_json both branch on this.
        int kind = 0;
        sqlite3_int64 int_value = 0;
        std::string text_value;
    };
    struct Event {
        // Relative on purpose: write_rows adds an offset per record, so that copies of one play
        // get different play numbers.
        int play_index = 0;  // which of the record's plays, from 0
        std::string game, kind, item, wall_time, stimulus, answer;
        sqlite3_int64 time_ms = 0;
        double x = 0, y = 0;
        // Keeps a NULL position apart from a real one at 0, 0, as x and y read as 0 in both cases.
        bool has_xy = false;
    };
    std::vector<Key> record_keys;
    std::vector<Key> fixed_keys;  // "Session" excluded: it is the number of records
    std::vector<Event> events;
    // Number of plays in the record, and so the step between the play numbers of neighbouring
    // records in write_rows.
    int plays = 0;
    std::string consent_time, consent_version, app_version;
};

// Owns one SQLite connection and turns failed calls into exceptions. Statements from prepare
// belong to the caller and must be finalized before the Db goes, because sqlite3_close refuses to
// close a connection that still has some.
class Db {
public:
    explicit Db(const fs::path& file, int flags = SQLITE_OPEN_READWRITE) {
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string() + ": " + sqlite3_errmsg(db_));
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    // Runs one or more statements separated by semicolons, stopping at the first that fails. The
    // message is copied before sqlite3_free releases it.
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string what = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(sql.substr(0, 60) + ": " + what);
        }
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sql).substr(0, 60) + ": " + sqlite3_errmsg(db_));
        return statement;
    }
    // For statements that return no rows: a row would count as a failure here. The reset makes the
    // statement ready to run again but keeps its bindings, so callers must bind every parameter
    // anew, NULLs included.
    void step_and_reset(sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE)
            throw std::runtime_error(std::string("insert: ") + sqlite3_errmsg(db_));
        sqlite3_reset(statement);
    }

private:
    sqlite3* db_ = nullptr;
};

// Copies the text, since SQLite's pointer is good only until the next step, reset or finalize.
// NULL becomes an empty string.
inline std::string column_text(sqlite3_stmt* s, int column) {
    const auto* text = sqlite3_column_text(s, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

/// Plays one whole visit (two records of one child, the data screen) into `folder`.
inline void play_visit(const fs::path& executable, const fs::path& folder) {
    fs::create_directories(folder);
    std::FILE* settings = std::fopen((folder / "oyunlab.toml").c_str(), "w");
    std::fputs("supervisor_codes = [\"Deneme\", \"deneme\"]\n", settings);
    std::fclose(settings);
    // Empties the stdio buffers before the fork, so that the child does not hold a second copy of
    // unwritten output.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::freopen("/dev/null", "w", stdout);
        execl(executable.c_str(), executable.c_str(), "--headless", "--autoplay", "--data-dir",
              folder.c_str(), nullptr);
        // Reached only when execl fails; the parent then sees a nonzero exit code and throws.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the visit that gives the pattern record did not end well");
}

/// Record 2 of the visit: the second visit of its child, with every key a whole visit
/// writes (its quit stamp too).
inline RecordPattern read_pattern(const fs::path& store) {
    constexpr int kRecord = 2;
    const std::string suffix = std::to_string(kRecord);
    Db db(store, SQLITE_OPEN_READONLY);
    RecordPattern pattern;
    sqlite3_stmt* keys = db.prepare("SELECT key, kind, int_value, text_value FROM prefs");
    while (sqlite3_step(keys) == SQLITE_ROW) {
        RecordPattern::Key key{column_text(keys, 0), sqlite3_column_int(keys, 1),
                               sqlite3_column_int64(keys, 2), column_text(keys, 3)};
        // The character before the final 2 must not be a digit, so a key ending in "x2" belongs to
        // record 2 and one ending in "x12" does not. The size test comes first and keeps the index
        // size() - 2 within the key.
        const bool of_record = key.prefix.size() > suffix.size() && key.prefix.ends_with(suffix) &&
                               !std::isdigit(static_cast<unsigned char>(key.prefix[key.prefix.size() - 2]));
        // This name ends in a digit itself, so "TouchNumber3602" fails the test above and has to
        // be matched whole. Cut to "TouchNumber360", it becomes "TouchNumber36015" for record 15.
        const bool throwing_touch = key.prefix == "TouchNumber360" + suffix;
        if (of_record || throwing_touch) {
            key.prefix.resize(key.prefix.size() - suffix.size());
            if (key.prefix == "SessionNumber") continue;  // written as the record number itself
            pattern.record_keys.push_back(std::move(key));
        } else if (key.prefix != "Session") {
            // Keys that end in another record's number land here too, with their number still on.
            // write_keys writes the fixed keys first, so a copy made later under the same name
            // replaces them.
            pattern.fixed_keys.push_back(std::move(key));
        }
    }
    sqlite3_finalize(keys);
    sqlite3_stmt* events = db.prepare(
        "SELECT play, game, kind, time_ms, item, x, y, wall_time, stimulus, answer FROM events "
        "WHERE session = 2 ORDER BY id");
    sqlite3_int64 last_play = -1;
    while (sqlite3_step(events) == SQLITE_ROW) {
        // A change of play number between neighbouring events starts a new play: numbers 7, 7, 8
        // give indexes 0, 0, 1 and two plays. Starting from -1 makes the first event count as a
        // change.
        if (sqlite3_column_int64(events, 0) != last_play) ++pattern.plays;
        last_play = sqlite3_column_int64(events, 0);
        RecordPattern::Event e;
        e.play_index = pattern.plays - 1;
        e.game = column_text(events, 1);
        e.kind = column_text(events, 2);
        e.time_ms = sqlite3_column_int64(events, 3);
        e.item = column_text(events, 4);
        // The type is asked before the value is read, because SQLite leaves it undefined after a
        // conversion. x alone decides for both coordinates.
        e.has_xy = sqlite3_column_type(events, 5) != SQLITE_NULL;
        e.x = sqlite3_column_double(events, 5);
        e.y = sqlite3_column_double(events, 6);
        e.wall_time = column_text(events, 7);
        e.stimulus = column_text(events, 8);
        e.answer = column_text(events, 9);
        pattern.events.push_back(std::move(e));
    }
    sqlite3_finalize(events);
    sqlite3_stmt* stamp =
        db.prepare("SELECT consent_time, consent_version, app_version FROM record_stamps WHERE session = 2");
    // Without a stamp row the three texts stay empty and the pattern is still accepted; only
    // missing keys or events are refused.
    if (sqlite3_step(stamp) == SQLITE_ROW) {
        pattern.consent_time = column_text(stamp, 0);
        pattern.consent_version = column_text(stamp, 1);
        pattern.app_version = column_text(stamp, 2);
    }
    sqlite3_finalize(stamp);
    if (pattern.record_keys.empty() || pattern.events.empty())
        throw std::runtime_error("the visit wrote no record to copy");
    return pattern;
}

/// A participant ID of the usual form, different for every record.
inline std::string participant_of(long record) {
    static constexpr char kDigits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    std::string code(12, '0');
    // Writes the number in base 32 from the last digit to the first, padded with zeros: record 33
    // gives 1 and 1, so "P-0000-0000-0011".
    for (int i = 11; i >= 0; --i, record /= 32) code[i] = kDigits[record % 32];
    return "P-" + code.substr(0, 4) + "-" + code.substr(4, 4) + "-" + code.substr(8, 4);
}

/// Record numbers 1..count in the order of their decimal texts, which is the order of the
/// keys' index: the key table is written front to back.
inline void for_each_in_text_order(long count, const std::function<void(long)>& visit, long from = 1) {
    // A depth-first walk over decimal prefixes: the top level covers 1 to 9, each deeper one the
    // ten numbers that add a digit. With count 12 the order is 1, 10, 11, 12, 2, 3 and so on to 9.
    // A count of 0 visits nothing.
    for (long n = from; n <= count && n < from + (from == 1 ? 9 : 10); ++n) {
        visit(n);
        if (n * 10 <= count) for_each_in_text_order(count, visit, n * 10);
    }
}

// SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary such as participant_of's
// result may be passed.
inline void bind_text(sqlite3_stmt* s, int column, const std::string& text) {
    sqlite3_bind_text(s, column, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

inline void write_keys(Db& db, const RecordPattern& pattern, long records) {
    sqlite3_stmt* insert =
        db.prepare("INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?, ?, ?, ?)");
    // Takes the name from key and only the kind and value from the second argument. The unused
    // column is set to NULL each time, or it would keep the value bound for the previous row.
    auto put = [&](const std::string& key, const RecordPattern::Key& value) {
        bind_text(insert, 1, key);
        sqlite3_bind_int(insert, 2, value.kind);
        if (value.kind == 0) {
            sqlite3_bind_int64(insert, 3, value.int_value);
            sqlite3_bind_null(insert, 4);
        } else {
            sqlite3_bind_null(insert, 3);
            bind_text(insert, 4, value.text_value);
        }
        db.step_and_reset(insert);
    };
    for (const auto& key : pattern.fixed_keys) put(key.prefix, key);
    put("Session", {"Session", 0, records, ""});
    // One prefix at a time over all the records, so that keys sharing a prefix are written next to
    // each other in index order.
    for (const auto& key : pattern.record_keys)
        for_each_in_text_order(records, [&](long n) { put(key.prefix + std::to_string(n), key); });
    for_each_in_text_order(records, [&](long n) {
        put("SessionNumber" + std::to_string(n), {"", 0, n, ""});
    });
    sqlite3_finalize(insert);
}

inline void write_rows(Db& db, const RecordPattern& pattern, long records, std::size_t events_per_record) {
    sqlite3_stmt* event = db.prepare(
        "INSERT INTO events (id, play, session, game, kind, time_ms, item, x, y, wall_time, stimulus, "
        "answer) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* stamp = db.prepare(
        "INSERT INTO record_stamps (session, participant, consent_time, consent_version, app_version) "
        "VALUES (?, ?, ?, ?, ?)");
    // Asking for more events than the pattern has gives the whole pattern, not repeats of it.
    const std::size_t count = std::min(events_per_record, pattern.events.size());
    sqlite3_int64 id = 0;
    for (long n = 1; n <= records; ++n) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto& e = pattern.events[i];
            sqlite3_bind_int64(event, 1, ++id);
            // Plays are numbered from 1 without overlap: with 5 plays in the pattern, record 3
            // begins at 2 * 5 + 0 + 1 = 11. The step stays the full play count even when fewer
            // events are copied.
            sqlite3_bind_int64(event, 2, (n - 1) * pattern.plays + e.play_index + 1);
            sqlite3_bind_int64(event, 3, n);
            bind_text(event, 4, e.game);
            bind_text(event, 5, e.kind);
            sqlite3_bind_int64(event, 6, e.time_ms);
            bind_text(event, 7, e.item);
            if (e.has_xy) {
                sqlite3_bind_double(event, 8, e.x);
                sqlite3_bind_double(event, 9, e.y);
            } else {
                sqlite3_bind_null(event, 8);
                sqlite3_bind_null(event, 9);
            }
            bind_text(event, 10, e.wall_time);
            // Empty texts go in as NULL, which column_text reads back as empty. The ", 0" gives
            // both branches an int, as bind_text returns nothing.
            e.stimulus.empty() ? sqlite3_bind_null(event, 11) : (bind_text(event, 11, e.stimulus), 0);
            e.answer.empty() ? sqlite3_bind_null(event, 12) : (bind_text(event, 12, e.answer), 0);
            db.step_and_reset(event);
        }
        sqlite3_bind_int64(stamp, 1, n);
        bind_text(stamp, 2, participant_of(n));
        bind_text(stamp, 3, pattern.consent_time);
        bind_text(stamp, 4, pattern.consent_version);
        bind_text(stamp, 5, pattern.app_version);
        db.step_and_reset(stamp);
    }
    sqlite3_finalize(event);
    sqlite3_finalize(stamp);
    // The rows above carry numbers chosen here, so the counters are moved up to the last event and
    // play number of the store.
    db.exec("UPDATE numbers_given SET last = " + std::to_string(id) + " WHERE name = 'event'");
    db.exec("UPDATE numbers_given SET last = " + std::to_string(records * pattern.plays) +
            " WHERE name = 'play'");
}

/// Writes every key of the store as `prefs dump` would (a JSON object of key → integer or
/// text), straight from its table: the file `prefs import` reads where the dump itself
/// could not be made.
inline bool write_keys_as_json(const fs::path& store, const fs::path& json) {
    Db db(store, SQLITE_OPEN_READONLY);
    std::FILE* out = std::fopen(json.c_str(), "w");
    if (!out) return false;
    sqlite3_stmt* keys = db.prepare("SELECT key, kind, int_value, text_value FROM prefs");
    auto quoted = [&](const std::string& text) {
        std::fputc('"', out);
        for (const char ch : text) {
            if (ch == '"' || ch == '\\')
                std::fprintf(out, "\\%c", ch);
            else if (static_cast<unsigned char>(ch) < 0x20)
                std::fprintf(out, "\\u%04x", ch);
            else
                std::fputc(ch, out);
        }
        std::fputc('"', out);
    };
    std::fputc('{', out);
    for (bool first = true; sqlite3_step(keys) == SQLITE_ROW; first = false) {
        if (!first) std::fputs(",\n", out);
        quoted(column_text(keys, 0));
        std::fputs(": ", out);
        if (sqlite3_column_int(keys, 1) == 0)
            std::fprintf(out, "%lld", static_cast<long long>(sqlite3_column_int64(keys, 2)));
        else
            quoted(column_text(keys, 3));
    }
    std::fputs("}\n", out);
    sqlite3_finalize(keys);
    // Closing flushes what is still buffered, so its result is part of the answer.
    return std::fclose(out) == 0;
}

/// The folder of a store of `records` records with `events_per_record` events each: built
/// into the cache unless an earlier run left it there. The pattern visit is cached too.
inline fs::path cached_store(const fs::path& cache, const fs::path& executable, long records,
                             std::size_t events_per_record) {
    const fs::path folder =
        cache / ("records-" + std::to_string(records) + "-events-" + std::to_string(events_per_record));
    if (fs::exists(folder / "complete")) return folder;
    const fs::path visit = cache / "visit";
    if (!fs::exists(visit / "complete")) {
        // Without the marker, what an earlier run left may be half written, so the visit starts
        // again from an empty folder.
        fs::remove_all(visit);
        play_visit(executable, visit);
        std::fclose(std::fopen((visit / "complete").c_str(), "w"));
    }
    const RecordPattern pattern = read_pattern(visit / "prefs.sqlite3");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.sqlite3";
    {
        // The store's own open creates the tables, the index and the numbers.
        engine::Log log;
        log.set_echo(engine::Log::Echo::Off);
        // The opened store is a temporary that is destroyed at the end of this condition, before
        // the Db below opens the same file.
        if (!engine::SqlitePrefsStore::open_file(file, log).store)
            throw std::runtime_error("the store could not create " + file.string());
    }
    {
        Db db(file);
        db.exec("PRAGMA synchronous = OFF; PRAGMA cache_size = -262144; BEGIN");
        write_keys(db, pattern, records);
        write_rows(db, pattern, records, events_per_record);
        // The checkpoint has to follow COMMIT, as it cannot run within the open transaction; in
        // WAL mode it moves the pages into the main file and empties the log.
        db.exec("INSERT INTO consents (accepted_at, text_version) VALUES ('" + pattern.consent_time + "', '" +
                pattern.consent_version + "'); COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
    }
    // Must stay last: the next call returns the folder on this marker alone, without looking into
    // the database.
    std::fclose(std::fopen((folder / "complete").c_str(), "w"));
    return folder;
}

}  // namespace bench::scale
