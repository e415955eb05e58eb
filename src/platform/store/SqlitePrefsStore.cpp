#include "platform/store/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <cassert>
#include <cctype>
#include <limits>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/ErasureJobTable.h"
#include "platform/store/PrefsRowReader.h"
#include "platform/store/SqliteReading.h"
#include "platform/store/SqliteResearchTables.h"
#include "platform/store/StoreFingerprint.h"
#include "platform/store/StoreSchema.h"

namespace engine {
namespace {

using store_schema::kKindInt;
using store_schema::kKindText;

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
    "text_value = excluded.text_value";
constexpr const char* kDeleteOne = "DELETE FROM prefs WHERE key = ?1";

// Enough for the keys the scenes of a visit read again and again; far fewer than a store
// of many records holds.
constexpr std::size_t kCachedKeys = 4096;

// Another process holding the file briefly should delay a write, not fail it.
constexpr int kBusyTimeoutMs = 2000;

bool is_damage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string text_column(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// Runs a statement that returns rows and hands each row to on_row; stops early when on_row
// returns false. Returns the SQLite result code of the run (SQLITE_OK when it went through).
template <typename OnRow>
int for_each_row(sqlite3* db, const char* sql, OnRow on_row) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!on_row(statement)) {
            rc = SQLITE_DONE;
            break;
        }
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

struct Failure {
    SqlitePrefsStore::OpenStatus status;
    std::string problem;
    bool older = false;  // an older version's schema, which reading does not upgrade in the file
};

// Closes a file that will be moved aside, leaving it and its WAL exactly as found.
void close_untouched(sqlite3* db) {
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
}

Failure failure_from(sqlite3* db, int code) {
    return {
        is_damage(code) ? SqlitePrefsStore::OpenStatus::damaged : SqlitePrefsStore::OpenStatus::unavailable,
        db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

const store_schema::SchemaObject* known_object(const std::string& name) {
    for (const auto& object : store_schema::objects())
        if (name == object.name) return &object;
    return nullptr;
}

// A file of an older version lacks the research tables, or holds a table that has gained
// columns since: the missing objects join it and the old tables are brought up to date,
// inside the open's transaction.
int complete_schema(sqlite3* db, const std::set<std::string>& found,
                    const std::vector<const char*>& upgrades) {
    int rc = SQLITE_OK;
    for (const auto& object : store_schema::objects())
        if (rc == SQLITE_OK && !found.contains(object.name))
            rc = sqlite3_exec(db, object.sql, nullptr, nullptr, nullptr);
    for (const char* upgrade : upgrades)
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, upgrade, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, store_schema::numbers_catch_up(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !found.contains("key_changes"))
        rc = sqlite3_exec(db, store_schema::key_changes_seed(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !found.contains("open_plays"))
        rc = sqlite3_exec(db, store_schema::open_plays_seed(), nullptr, nullptr, nullptr);
    return rc;
}

// Ends the open's transaction; SQLite's message is read before the rollback, which would
// replace it ("not an error").
std::optional<Failure> finish_check(sqlite3* db, std::optional<Failure> failure) {
    if (!failure) {
        const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return std::nullopt;
        failure = failure_from(db, rc);
    }
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failure;
}

// quick_check and the schema, creating what is missing (read_write only). The checks only
// read, so a file that turns out not to be ours is moved aside exactly as it was found.
std::optional<Failure> check_schema(sqlite3* db, SqlitePrefsStore::Access access) {
    // The first statement reads the header, so a file that is no database fails here.
    std::string check;
    int rc = for_each_row(db, "PRAGMA quick_check(1)", [&](sqlite3_stmt* row) {
        check = text_column(row, 0);
        return false;
    });
    if (rc != SQLITE_OK) return failure_from(db, rc);
    if (check != "ok")
        return Failure{SqlitePrefsStore::OpenStatus::damaged, "integrity check failed: " + check};

    std::set<std::string> found;
    std::vector<const char*> upgrades;
    bool ours = true;
    rc = for_each_row(db, "SELECT type, name, sql FROM sqlite_master", [&](sqlite3_stmt* row) {
        const auto* known = known_object(text_column(row, 1));
        const std::string sql = text_column(row, 2);
        const store_schema::FormerVersion* former = known ? known->former(sql) : nullptr;
        ours = ours && known && text_column(row, 0) == known->type && (sql == known->sql || former);
        if (former) upgrades.push_back(former->upgrade);
        found.insert(text_column(row, 1));
        return true;
    });
    if (rc != SQLITE_OK) return failure_from(db, rc);
    if (!ours)
        return Failure{SqlitePrefsStore::OpenStatus::damaged,
                       "it holds tables that are not a preferences store"};
    if (access == SqlitePrefsStore::Access::read_only) {
        if (!found.contains("prefs"))
            return Failure{SqlitePrefsStore::OpenStatus::damaged, "it holds no preferences table"};
        if (!upgrades.empty())
            return Failure{SqlitePrefsStore::OpenStatus::unavailable,
                           "an older version of oyunlab wrote it and a copy of it could not be brought up "
                           "to date",
                           true};
        return std::nullopt;
    }
    rc = complete_schema(db, found, upgrades);
    if (rc != SQLITE_OK) return failure_from(db, rc);
    return std::nullopt;
}

// Checks the file inside one transaction (immediate when writing: a second process opening
// a new file waits for the first one's tables instead of creating its own), then sets WAL
// and full sync. Returns nothing when the file is fit to use.
std::optional<Failure> prepare_file(sqlite3* db, SqlitePrefsStore::Access access) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const bool writing = access == SqlitePrefsStore::Access::read_write;
    const int begin = sqlite3_exec(db, writing ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
    if (begin != SQLITE_OK) return finish_check(db, failure_from(db, begin));
    if (auto failure = finish_check(db, check_schema(db, access))) return failure;
    if (!writing) return std::nullopt;
    const int rc =
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure_from(db, rc);
    return std::nullopt;
}

// A file an older version wrote is read through a copy in memory brought up to date, so
// that reading never changes the file and its rows still read (added columns as missing).
// Closes `file_db`; the copy, or null with the reason.
sqlite3* upgraded_copy(sqlite3* file_db, std::optional<Failure>& failure) {
    sqlite3* copy = nullptr;
    int rc = sqlite3_open(":memory:", &copy);
    sqlite3_backup* backup = rc == SQLITE_OK ? sqlite3_backup_init(copy, "main", file_db, "main") : nullptr;
    if (backup) {
        sqlite3_backup_step(backup, -1);
        rc = sqlite3_backup_finish(backup);
    } else if (rc == SQLITE_OK) {
        rc = sqlite3_errcode(copy);
    }
    close_untouched(file_db);
    if (rc == SQLITE_OK) failure = prepare_file(copy, SqlitePrefsStore::Access::read_write);
    if (rc == SQLITE_OK && !failure) return copy;
    if (rc != SQLITE_OK) failure = failure_from(copy, rc);
    sqlite3_close(copy);
    return nullptr;
}

}  // namespace

SqlitePrefsStore::OpenResult SqlitePrefsStore::open_file(const std::filesystem::path& file, Log& log,
                                                         Access access) {
    std::error_code ignored;
    int rc = SQLITE_OK;
    sqlite3* db = nullptr;
    if (access == Access::read_only) {
        if (!std::filesystem::exists(file, ignored))
            return {nullptr, OpenStatus::missing, "there is no store file " + file.string()};
        db = open_sqlite_for_reading(file, rc);
    } else {
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
        // Never written through a link: one where the store should be is left alone.
        rc = sqlite3_open_v2(file.string().c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK && db && sqlite3_extended_errcode(db) == SQLITE_CANTOPEN_SYMLINK) {
            close_untouched(db);
            return {nullptr, OpenStatus::unavailable,
                    file.string() + " is a symbolic link; it is left alone and nothing is written through it"};
        }
    }
    if (rc != SQLITE_OK) {
        Failure failure = failure_from(db, rc);
        close_untouched(db);
        return {nullptr, failure.status, failure.problem};
    }
    std::optional<Failure> failure = prepare_file(db, access);
    if (failure && failure->older) db = upgraded_copy(db, failure);
    if (failure) {
        close_untouched(db);
        return {nullptr, failure->status, failure->problem};
    }
    // A copy notes where its own numbers begin before it gives any.
    if (access == Access::read_write && !note_store_moved(db, file))
        log.line(std::string("store: could not check whether the store was copied: ") + sqlite3_errmsg(db));
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(db, log, access));
    std::string problem;
    OpenStatus status = store->check_rows(problem);
    if (status == OpenStatus::ok && !store->prepare_statements(problem)) status = OpenStatus::unavailable;
    if (status == OpenStatus::ok) {
        SqlitePrefsStore* keys = store.get();
        store->research_ = SqliteResearchTables::open(
            db, log, [keys](const std::vector<std::string>& gone) { keys->forget_keys(gone); }, problem);
        if (!store->research_)
            status = OpenStatus::unavailable;
        else
            store->research_->set_write_gate([keys] { return keys->kept_elsewhere(); });
    }
    if (status != OpenStatus::ok) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return {nullptr, status, problem};
    }
    return {std::move(store), OpenStatus::ok, {}};
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::open_in_memory(Log& log) {
    return std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(nullptr, log, Access::read_write));
}

SqlitePrefsStore::SqlitePrefsStore(sqlite3* db, Log& log, Access access)
    : db_(db), log_(log), cache_(kCachedKeys), access_(access) {}

SqlitePrefsStore::~SqlitePrefsStore() {
    if (refused_writes_ > 0)
        log_.line("store: " + std::to_string(refused_writes_) +
                  " later writes of this run were not saved, after the first failed one");
    if (refused_unkept_writes_ > 0)
        log_.line("store: " + std::to_string(refused_unkept_writes_) +
                  " writes of this run were refused while the file's copy was not being kept");
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_one_);
    reader_.reset();
    research_.reset();
    sqlite3_close(db_);
}

bool SqlitePrefsStore::prepare_statements(std::string& problem) {
    for (auto [sql, statement] : {std::pair{kUpsert, &upsert_}, std::pair{kDeleteOne, &delete_one_}}) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            problem = sqlite3_errmsg(db_);
            return false;
        }
    }
    reader_ = PrefsRowReader::prepare(db_, problem);
    return reader_ != nullptr;
}

// Every value must read as the game's: a row that does not makes the file a damaged one,
// as at open it always did. Checked in SQLite, so that no row is loaded.
SqlitePrefsStore::OpenStatus SqlitePrefsStore::check_rows(std::string& problem) {
    int failed = SQLITE_OK;
    const std::optional<std::string> bad_key = PrefsRowReader::first_unreadable_row(db_, failed);
    if (failed != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return is_damage(failed) ? OpenStatus::damaged : OpenStatus::unavailable;
    }
    if (bad_key) {
        problem = "the value of key \"" + *bad_key + "\" is not a 32-bit integer or a text";
        return OpenStatus::damaged;
    }
    return OpenStatus::ok;
}

void SqlitePrefsStore::set_int(std::string_view key, std::int32_t value) {
    log_if_unknown(key);
    store_value(key, Value(value));
}

void SqlitePrefsStore::set_string(std::string_view key, std::string_view value) {
    log_if_unknown(key);
    store_value(key, Value(std::string(value)));
}

void SqlitePrefsStore::log_if_unknown(std::string_view key) {
    if (!known_key_ || known_key_(key) || unknown_keys_logged_.contains(key)) return;
    unknown_keys_logged_.emplace(key);
    log_.line("store: key \"" + std::string(key) + "\" is in no key table of the game; it is kept, " +
              "but no reader, export or import check knows it");
}

void SqlitePrefsStore::store_value(std::string_view key, Value value) {
    if (db_) {
        if (refuses_writes()) return;
        if (!write_value(key, value)) {
            report_failure("could not save " + std::string(key));
            return;
        }
    }
    remember(key, std::move(value));
    notify(key);
}

bool SqlitePrefsStore::saving_failed() const {
    return !db_ || access_ == Access::read_only || stopped_ || read_failed_ ||
           (research_ && research_->write_failures() > 0) || !kept_elsewhere();
}

// After one failed write nothing more is tried, so that memory and the file stay alike
// and no later key lands in a record whose opening was lost.
bool SqlitePrefsStore::refuses_writes() {
    // A copy that is not being kept takes nothing: what it took could be lost, or land in
    // a record that was never opened once saving comes back.
    if (!kept_elsewhere()) {
        ++refused_unkept_writes_;
        return true;
    }
    if (access_ == Access::read_write && !stopped_ && !read_failed_) return false;
    if (access_ == Access::read_only && !stopped_) {
        last_error_ = "the store was opened for reading only";
        report_failure("could not save");
        return true;
    }
    ++refused_writes_;
    return true;
}

std::int32_t SqlitePrefsStore::get_int(std::string_view key) const {
    const auto value = lookup(key);
    const auto* number = value ? std::get_if<std::int32_t>(&*value) : nullptr;
    return number ? *number : 0;
}

std::string SqlitePrefsStore::get_string(std::string_view key) const {
    auto value = lookup(key);
    auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? std::move(*text) : std::string();
}

bool SqlitePrefsStore::has_key(std::string_view key) const {
    return lookup(key).has_value();
}

void SqlitePrefsStore::delete_key(std::string_view key) {
    if (db_) {
        if (refuses_writes()) return;
        sqlite3_bind_text(delete_one_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (!step_and_reset(delete_one_)) {
            report_failure("could not delete " + std::string(key));
            return;
        }
    }
    forget(key);
    notify(key);
}

void SqlitePrefsStore::delete_all() {
    delete_everything(nullptr);
}

void SqlitePrefsStore::delete_all_as_job(const ErasureJob& job) {
    delete_everything(&job);
}

void SqlitePrefsStore::delete_everything(const ErasureJob* job) {
    if (db_) {
        if (refuses_writes()) return;
        if (!empty_every_table(job)) {
            report_failure("could not delete all keys");
            return;
        }
    }
    memory_.clear();
    cache_.clear();
    if (held_) held_->clear();
    // The session numbers start again, so rows still waiting for these records are void.
    if (research_) research_->note_everything_erased();
    notify("*");
    // The erase itself is committed; only the bytes of the erased rows may be left. That is
    // counted and said, but later saves still go on.
    if (db_ && !wipe_erased_rows()) {
        ++failed_writes_;
        log_.line("store: could not clear the erased rows out of the file: " + last_error_ +
                  "; their bytes stay in it until the next erase");
    }
}

// Deleted rows stay readable in the file's free pages and in the write-ahead log until
// something overwrites them. Rebuilding the file and emptying the log leaves no byte of
// them, which an erase of every child's data has to promise.
bool SqlitePrefsStore::wipe_erased_rows() {
    if (!execute("VACUUM")) return false;
    int busy = 0;
    const int rc = for_each_row(db_, "PRAGMA wal_checkpoint(TRUNCATE)", [&](sqlite3_stmt* row) {
        busy = sqlite3_column_int(row, 0);
        return false;
    });
    if (rc != SQLITE_OK) {
        last_error_ = sqlite3_errmsg(db_);
        return false;
    }
    if (busy) last_error_ = "another program is reading the file, so its log could not be emptied";
    return !busy;
}

bool SqlitePrefsStore::empty_every_table(const ErasureJob* job) {
    bool saved = execute("BEGIN IMMEDIATE");
    // Every child is withdrawn from the study server too, once this device syncs.
    saved = saved && execute(
                         "INSERT INTO outgoing_withdrawals (participant, at) SELECT DISTINCT participant, "
                         "strftime('%Y-%m-%dT%H:%M:%SZ', 'now') FROM record_stamps WHERE participant <> '' "
                         "AND EXISTS (SELECT 1 FROM sync_identities)");
    for (const char* table : store_schema::tables())
        saved = saved && execute(("DELETE FROM " + std::string(table)).c_str());
    if (saved && job && !(erasure_job_table::drop_all(db_) && erasure_job_table::insert(db_, *job))) {
        last_error_ = sqlite3_errmsg(db_);
        saved = false;
    }
    saved = saved && execute("COMMIT");
    if (!saved) {
        const std::string message = last_error_;
        if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK");
        last_error_ = message;
    }
    return saved;
}

ResearchTables* SqlitePrefsStore::research_tables() const {
    return research_.get();
}

void SqlitePrefsStore::forget_keys(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        forget(key);
        notify(key);
    }
}

void SqlitePrefsStore::everything_erased_elsewhere() {
    forget_cached();
    if (research_) research_->note_everything_erased();
    notify("*");
}

bool SqlitePrefsStore::import(const Snapshot& values) {
    if (db_ && !values.empty()) {
        if (refuses_writes()) return false;
        bool saved = execute("BEGIN IMMEDIATE");
        for (auto entry = values.begin(); saved && entry != values.end(); ++entry) {
            saved = write_value(entry->first, entry->second);
        }
        saved = saved && execute("COMMIT");
        if (!saved) {
            // A failed statement may already have ended the transaction on its own.
            const std::string message = last_error_;
            if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK");
            last_error_ = message;
            report_failure("could not import " + std::to_string(values.size()) + " keys");
            return false;
        }
    }
    for (const auto& [key, value] : values) remember(key, value);
    for (const auto& entry : values) notify(entry.first);
    return true;
}

void SqlitePrefsStore::set_write_observer(std::function<void(std::string_view key)> observer) {
    observer_ = std::move(observer);
}

void SqlitePrefsStore::set_key_check(std::function<bool(std::string_view key)> known) {
    known_key_ = std::move(known);
}

void SqlitePrefsStore::limit_growth_for_tests() {
    assert(db_ && "limit_growth_for_tests needs a store on a file");
    sqlite3_int64 pages = 0;
    for_each_row(db_, "PRAGMA page_count", [&](sqlite3_stmt* row) {
        pages = sqlite3_column_int64(row, 0);
        return false;
    });
    // A pragma takes no bound parameters; the number comes from SQLite itself.
    execute(("PRAGMA max_page_count = " + std::to_string(pages)).c_str());
}

bool SqlitePrefsStore::write_value(std::string_view key, const Value& value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, kKindInt);
        sqlite3_bind_int(upsert_, 3, *number);
        sqlite3_bind_null(upsert_, 4);
    } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, kKindText);
        sqlite3_bind_null(upsert_, 3);
        sqlite3_bind_text(upsert_, 4, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    return step_and_reset(upsert_);
}

bool SqlitePrefsStore::step_and_reset(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done) last_error_ = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    // The bound texts are borrowed for the step only.
    sqlite3_clear_bindings(statement);
    return done;
}

bool SqlitePrefsStore::execute(const char* sql) {
    const bool done = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!done) last_error_ = sqlite3_errmsg(db_);
    return done;
}

void SqlitePrefsStore::report_failure(std::string_view what) {
    ++failed_writes_;
    stopped_ = true;
    log_.line("store: " + std::string(what) + ": " + last_error_ +
              "; it was not saved, and nothing more is saved in this run");
}

void SqlitePrefsStore::notify(std::string_view key) const {
    if (observer_) observer_(key);
}

}  // namespace engine
