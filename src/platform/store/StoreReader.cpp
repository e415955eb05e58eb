#include "platform/store/StoreReader.h"

#include <sqlite3.h>

#include <limits>
#include <set>

#include "platform/store/SqliteReading.h"
#include "platform/store/StoreSchema.h"

namespace engine {

namespace {

using store_schema::kKindInt;
using store_schema::kKindText;
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kEventColumns =
    "SELECT e.play, e.session, e.game, e.kind, e.time_ms, e.item, e.x, e.y, e.id, e.wall_time, e.stimulus, "
    "e.answer FROM events e ";

std::optional<double> real_of(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(row, column);
}

void bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

/// record_number(key, prefix_length): the number the key ends in after its prefix, as the
/// game reads one (digits only, no leading zero, at most ten), else NULL.
void record_number(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    const int prefix = sqlite3_value_int(arguments[1]);
    const int digits = size - prefix;
    if (!key || digits <= 0 || digits > 10 || key[prefix] == '0') return sqlite3_result_null(context);
    sqlite3_int64 number = 0;
    for (int i = prefix; i < size; ++i) {
        if (key[i] < '0' || key[i] > '9') return sqlite3_result_null(context);
        number = number * 10 + (key[i] - '0');
    }
    sqlite3_result_int64(context, number);
}

/// The value of a prefs row, or nothing when the row is neither kind (a damaged file).
std::optional<PrefsStore::Value> value_of(sqlite3_stmt* row, int first_column) {
    const int kind = sqlite3_column_int(row, first_column);
    const sqlite3_int64 number = sqlite3_column_int64(row, first_column + 1);
    if (kind == kKindInt && sqlite3_column_type(row, first_column + 1) == SQLITE_INTEGER &&
        number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(number);
    if (kind == kKindText && sqlite3_column_type(row, first_column + 2) == SQLITE_TEXT)
        return column_text(row, first_column + 2);
    return std::nullopt;
}

void read_event(sqlite3_stmt* query, EventRow& row) {
    row.play = sqlite3_column_int64(query, 0);
    row.session = static_cast<std::int32_t>(sqlite3_column_int64(query, 1));
    row.game = column_text(query, 2);
    row.kind = column_text(query, 3);
    row.time_ms = sqlite3_column_int64(query, 4);
    row.item = column_text(query, 5);
    row.x = real_of(query, 6);
    row.y = real_of(query, 7);
    row.id = sqlite3_column_int64(query, 8);
    row.wall_time = column_text(query, 9);
    row.stimulus = column_text(query, 10);
    row.answer = column_text(query, 11);
}

/// The file holds exactly the current tables: an older one is read by the store's open,
/// which brings a copy of it up to date.
bool current_schema(sqlite3* db, std::string& problem) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &query, nullptr) !=
        SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        return false;
    }
    std::set<std::string> found;
    bool current = true;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        bool known = false;
        for (const store_schema::SchemaObject& object : store_schema::objects())
            known = known || (column_view(query, 1) == object.name && column_view(query, 0) == object.type &&
                              column_view(query, 2) == object.sql);
        current = current && known;
        found.insert(column_text(query, 1));
    }
    sqlite3_finalize(query);
    if (rc != SQLITE_DONE) {
        problem = sqlite3_errmsg(db);
        return false;
    }
    for (const store_schema::SchemaObject& object : store_schema::objects())
        current = current && found.contains(object.name);
    if (!current) problem = "the file does not hold the current tables";
    return current;
}

}  // namespace

std::unique_ptr<StoreReader> StoreReader::open(const std::filesystem::path& file, std::string& problem) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        problem = "there is no store file " + file.string();
        return nullptr;
    }
    // The sorts of a whole store's rows spill to disk early rather than fill memory (SQLite
    // sizes its sorter's runs by its heap; the limit is the process's, which only reads).
    constexpr sqlite3_int64 kSqliteHeap = 24 * 1024 * 1024;
    sqlite3_soft_heap_limit64(kSqliteHeap);
    int rc = SQLITE_OK;
    const bool immutable = !std::filesystem::exists(file.string() + "-wal", ignored);
    const auto written_at = std::filesystem::last_write_time(file, ignored);
    sqlite3* db = open_sqlite_for_reading(file, rc);
    std::unique_ptr<StoreReader> reader(new StoreReader(db));
    if (immutable) {
        reader->immutable_file_ = file;
        reader->written_at_ = written_at;
    }
    if (rc != SQLITE_OK) {
        problem = db ? sqlite3_errmsg(db) : "cannot open " + file.string();
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_create_function(db, "record_number", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            record_number, nullptr, nullptr);
    // SQLite sizes a sort's runs in memory by the page cache: a small cache keeps the sort
    // of a million records' numbers to a few megabytes (pages come from the system's cache).
    sqlite3_exec(db, "PRAGMA cache_size = -500", nullptr, nullptr, nullptr);
    // The read transaction begins with the first read and lasts until the reader closes.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        return nullptr;
    }
    std::string check;
    rc = sqlite3_exec(
        db, "PRAGMA quick_check(1)",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &check, nullptr);
    if (rc != SQLITE_OK || check != "ok") {
        problem = rc != SQLITE_OK ? sqlite3_errmsg(db) : "integrity check failed: " + check;
        return nullptr;
    }
    if (!current_schema(db, problem)) return nullptr;
    return reader;
}

StoreReader::~StoreReader() {
    for (sqlite3_stmt* statement : {value_, stamp_, first_time_, last_time_, values_of_})
        sqlite3_finalize(statement);
    // Only read: nothing of the file is changed by closing (no checkpoint either).
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db_);
}

sqlite3_stmt* StoreReader::prepared(sqlite3_stmt*& statement, const char* sql) {
    if (!statement &&
        sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        problem_ = sqlite3_errmsg(db_);
        return nullptr;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return statement;
}

bool StoreReader::still_as_opened() {
    std::error_code ignored;
    if (immutable_file_.empty() || std::filesystem::last_write_time(immutable_file_, ignored) == written_at_)
        return true;
    problem_ = "another program began writing the store while it was read; run the command again";
    return false;
}

bool StoreReader::finished(sqlite3_stmt* statement, int rc) {
    const bool done = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!done) problem_ = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    return done;
}

namespace {

/// A statement that lives for one walk.
struct OneWalk {
    sqlite3_stmt* statement = nullptr;
    ~OneWalk() { sqlite3_finalize(statement); }
};

}  // namespace

bool StoreReader::for_each_key(const KeyVisit& visit) {
    OneWalk walk;
    if (!prepared(walk.statement, "SELECT key, kind, int_value, text_value FROM prefs ORDER BY key"))
        return false;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(walk.statement)) == SQLITE_ROW) {
        const auto value = value_of(walk.statement, 1);
        if (!value) {
            problem_ =
                "the key \"" + column_text(walk.statement, 0) + "\" holds neither an integer nor a text";
            return false;
        }
        if (!visit(column_view(walk.statement, 0), *value)) return true;
    }
    return finished(walk.statement, rc) && still_as_opened();
}

std::optional<PrefsStore::Value> StoreReader::value(std::string_view key) {
    sqlite3_stmt* query = prepared(value_, "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1");
    if (!query) return std::nullopt;
    bind_text(query, 1, key);
    std::optional<PrefsStore::Value> found;
    if (sqlite3_step(query) == SQLITE_ROW) found = value_of(query, 0);
    sqlite3_reset(query);
    return found;
}

bool StoreReader::values_of(std::span<const std::string> keys, PrefsStore::Snapshot& found) {
    if (keys.size() != values_of_count_) {
        sqlite3_finalize(values_of_);
        values_of_ = nullptr;
        values_of_count_ = keys.size();
    }
    std::string sql = "SELECT key, kind, int_value, text_value FROM prefs WHERE key IN (";
    for (std::size_t i = 0; i < keys.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    sqlite3_stmt* query = prepared(values_of_, sql.c_str());
    if (!query) return false;
    for (std::size_t i = 0; i < keys.size(); ++i) bind_text(query, static_cast<int>(i + 1), keys[i]);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        auto value = value_of(query, 1);
        if (!value) {
            problem_ = "the key \"" + column_text(query, 0) + "\" holds neither an integer nor a text";
            sqlite3_reset(query);
            return false;
        }
        found.insert_or_assign(column_text(query, 0), std::move(*value));
    }
    return finished(query, rc);
}

bool StoreReader::for_each_record_number(std::span<const std::string_view> prefixes, std::int32_t newest,
                                         const std::function<bool(std::int32_t)>& visit) {
    if (prefixes.empty() || newest < 1) return true;
    // Each prefix's keys are a range of the key index: from the prefix and a 1 to the
    // prefix and a ':' (the byte after '9'). SQLite sorts the numbers on disk when they are
    // many, so the walk holds none of them.
    // Sorted, not DISTINCT: SQLite's sorter writes its runs to disk in order, where a
    // DISTINCT builds a b-tree of every number that, outgrowing the cache, is rewritten
    // page by page (tens of gigabytes at a million records). The repeats are skipped here.
    std::string sql = "SELECT n FROM (";
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        if (i) sql += " UNION ALL ";
        const std::string n = std::to_string(3 * i + 1);
        sql += "SELECT record_number(key, ?" + n + ") AS n FROM prefs WHERE key >= ?" +
               std::to_string(3 * i + 2) + " AND key < ?" + std::to_string(3 * i + 3);
    }
    sql += ") WHERE n BETWEEN 1 AND ?" + std::to_string(3 * prefixes.size() + 1) + " ORDER BY n";
    OneWalk walk;
    if (!prepared(walk.statement, sql.c_str())) return false;
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        const int first = static_cast<int>(3 * i + 1);
        sqlite3_bind_int(walk.statement, first, static_cast<int>(prefixes[i].size()));
        bind_text(walk.statement, first + 1, std::string(prefixes[i]) + "1");
        bind_text(walk.statement, first + 2, std::string(prefixes[i]) + ":");
    }
    sqlite3_bind_int(walk.statement, static_cast<int>(3 * prefixes.size() + 1), newest);
    int rc = SQLITE_OK;
    sqlite3_int64 last = 0;
    while ((rc = sqlite3_step(walk.statement)) == SQLITE_ROW) {
        const sqlite3_int64 n = sqlite3_column_int64(walk.statement, 0);
        if (n == last) continue;
        last = n;
        if (!visit(static_cast<std::int32_t>(n))) return true;
    }
    return finished(walk.statement, rc) && still_as_opened();
}

namespace {

bool walk_events(sqlite3* db, const std::string& sql, const StoreReader::EventVisit& visit,
                 std::string& problem) {
    OneWalk walk;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &walk.statement, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        return false;
    }
    EventRow row;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(walk.statement)) == SQLITE_ROW) {
        read_event(walk.statement, row);
        if (!visit(row)) return true;
    }
    if (rc != SQLITE_DONE) problem = sqlite3_errmsg(db);
    return rc == SQLITE_DONE;
}

}  // namespace

bool StoreReader::for_each_event(const EventVisit& visit) {
    return walk_events(db_, std::string(kEventColumns) + "ORDER BY e.id", visit, problem_) &&
           still_as_opened();
}

std::optional<bool> StoreReader::plays_in_order() {
    OneWalk walk;
    if (!prepared(walk.statement, "SELECT play FROM events WHERE play > 0 ORDER BY id")) return std::nullopt;
    sqlite3_int64 last = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(walk.statement)) == SQLITE_ROW) {
        const sqlite3_int64 play = sqlite3_column_int64(walk.statement, 0);
        if (play < last) return false;
        last = play;
    }
    if (!finished(walk.statement, rc)) return std::nullopt;
    return true;
}

bool StoreReader::for_each_event_by_play(const EventVisit& visit) {
    // Plays are numbered as they begin, so in a store as the game writes it the play
    // numbers never fall in the order written: each play's events are then together and the
    // plays in the order begun, read in one pass without sorting.
    const std::optional<bool> in_order = plays_in_order();
    if (!in_order) return false;
    if (*in_order)
        return walk_events(db_, std::string(kEventColumns) + "WHERE e.play > 0 ORDER BY e.id", visit,
                           problem_) &&
               still_as_opened();
    // Else each play's first event numbered by a window over the plays, then one sort: a
    // join on play would scan the events once per play, there being no index on it.
    return walk_events(
               db_,
               "SELECT e.play, e.session, e.game, e.kind, e.time_ms, e.item, e.x, e.y, e.id, e.wall_time, "
               "e.stimulus, e.answer FROM (SELECT *, min(id) OVER (PARTITION BY play) AS first FROM events "
               "WHERE play > 0) e ORDER BY e.first, e.id",
               visit, problem_) &&
           still_as_opened();
}

std::optional<bool> StoreReader::has_play_without(std::string_view end_kind,
                                                  std::string_view other_end_kind) {
    {
        // One pass in the order written: when the play numbers never fall, each play's
        // events are together, and a play followed by another without its end was left
        // open. Only the whole pass tells that they never fall: an end written later (a
        // merged store) would come after a lower number.
        OneWalk walk;
        if (!prepared(walk.statement, "SELECT play, kind FROM events WHERE play > 0 ORDER BY id"))
            return std::nullopt;
        sqlite3_int64 play = 0;
        bool open = false;
        bool any_open = false;
        bool in_order = true;
        int rc = SQLITE_OK;
        while (in_order && (rc = sqlite3_step(walk.statement)) == SQLITE_ROW) {
            const sqlite3_int64 next = sqlite3_column_int64(walk.statement, 0);
            in_order = next >= play;
            if (!in_order) break;
            any_open = any_open || (next != play && open);
            if (next != play) open = true;
            play = next;
            const std::string_view kind = column_view(walk.statement, 1);
            open = open && kind != end_kind && kind != other_end_kind;
        }
        if (in_order) {
            if (!finished(walk.statement, rc)) return std::nullopt;
            return any_open || open;
        }
    }
    OneWalk walk;
    if (!prepared(walk.statement,
                  "SELECT 1 FROM events WHERE play > 0 GROUP BY play "
                  "HAVING max(kind = ?1 OR kind = ?2) = 0 LIMIT 1"))
        return std::nullopt;
    bind_text(walk.statement, 1, end_kind);
    bind_text(walk.statement, 2, other_end_kind);
    const int rc = sqlite3_step(walk.statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        problem_ = sqlite3_errmsg(db_);
        return std::nullopt;
    }
    return rc == SQLITE_ROW;
}

bool StoreReader::event_span(std::int32_t session, std::string& first, std::string& last) {
    first.clear();
    last.clear();
    constexpr const char* kFirst =
        "SELECT wall_time FROM events WHERE session = ?1 AND wall_time <> '' ORDER BY id LIMIT 1";
    constexpr const char* kLast =
        "SELECT wall_time FROM events WHERE session = ?1 AND wall_time <> '' ORDER BY id DESC LIMIT 1";
    for (auto [statement, sql, out] :
         {std::tuple{&first_time_, kFirst, &first}, std::tuple{&last_time_, kLast, &last}}) {
        sqlite3_stmt* query = prepared(*statement, sql);
        if (!query) return false;
        sqlite3_bind_int64(query, 1, session);
        const int rc = sqlite3_step(query);
        if (rc == SQLITE_ROW) *out = column_text(query, 0);
        if (!finished(query, rc)) return false;
    }
    return true;
}

std::optional<RecordStamp> StoreReader::stamp(std::int32_t session) {
    sqlite3_stmt* query =
        prepared(stamp_,
                 "SELECT session, participant, consent_time, consent_version, app_version, "
                 "consent_participant, opened_at, quit_at FROM record_stamps WHERE session = ?1");
    if (!query) return std::nullopt;
    sqlite3_bind_int64(query, 1, session);
    std::optional<RecordStamp> found;
    if (sqlite3_step(query) == SQLITE_ROW)
        found = RecordStamp{static_cast<std::int32_t>(sqlite3_column_int64(query, 0)),
                            column_text(query, 1),
                            column_text(query, 2),
                            column_text(query, 3),
                            column_text(query, 4),
                            column_text(query, 5),
                            column_text(query, 6),
                            column_text(query, 7)};
    sqlite3_reset(query);
    return found;
}

bool StoreReader::for_each_consent(const std::function<bool(const ConsentRow&)>& visit) {
    OneWalk walk;
    if (!prepared(walk.statement,
                  "SELECT accepted_at, text_version, participant, id, for_child FROM consents ORDER BY id"))
        return false;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(walk.statement)) == SQLITE_ROW) {
        const ConsentRow row{column_text(walk.statement, 0), column_text(walk.statement, 1),
                             column_text(walk.statement, 2), sqlite3_column_int64(walk.statement, 3),
                             sqlite3_column_int64(walk.statement, 4) != 0};
        if (!visit(row)) return true;
    }
    return finished(walk.statement, rc) && still_as_opened();
}

}  // namespace engine
