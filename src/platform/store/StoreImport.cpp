/*
 * Writes imported keys straight into a store file inside one open transaction, with a temporary
 * table remembering which keys were already named. begin() opens the connection and takes the
 * write lock, first_time() and put() then work key by key, and commit() makes the writes last.
 * Destroying the object without a commit drops them all.
 */
#include "platform/store/StoreImport.h"

#include <sqlite3.h>

#include "platform/store/StoreSchema.h"

namespace engine {

namespace {

using store_schema::kKindInt;
using store_schema::kKindText;
constexpr int kBusyTimeoutMs = 2000;

// As the store writes a key: the triggers number the change in the same transaction.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
    "text_value = excluded.text_value";
// The keys named so far, in the temporary database: on disk once they outgrow its cache.
constexpr const char* kSeenTable =
    "CREATE TEMP TABLE imported_keys (key TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID";
constexpr const char* kSeen = "INSERT INTO imported_keys (key) VALUES (?1) ON CONFLICT DO NOTHING";

}  // namespace

std::unique_ptr<StoreImport> StoreImport::begin(const std::filesystem::path& file, std::string& problem) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty store.
    const int rc =
        sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // Wrapped before rc is looked at: a failed open can still hand back a connection, which the
    // destructor must close.
    std::unique_ptr<StoreImport> import(new StoreImport(db));
    if (rc != SQLITE_OK) {
        problem = db ? sqlite3_errmsg(db) : "cannot open " + file.string();
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const bool ready =
        sqlite3_exec(db, "PRAGMA temp_store = FILE; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(db, kSeenTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &import->upsert_, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v3(db, kSeen, -1, SQLITE_PREPARE_PERSISTENT, &import->seen_, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ready) {
        problem = sqlite3_errmsg(db);
        return nullptr;
    }
    return import;
}

StoreImport::~StoreImport() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(seen_);
    // Autocommit is on when no transaction is open, as when begin() failed or SQLite has already
    // rolled back.
    if (db_ && !committed_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

bool StoreImport::run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE) return true;
    problem_ = sqlite3_errmsg(db_);
    return false;
}

std::optional<bool> StoreImport::first_time(std::string_view key) {
    sqlite3_bind_text(seen_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (!run(seen_)) return std::nullopt;
    // A repeated key inserts nothing: a, b, a gives true, true, false.
    return sqlite3_changes(db_) == 1;
}

bool StoreImport::put(std::string_view key, const PrefsStore::Value& value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, kKindInt);
        sqlite3_bind_int(upsert_, 3, *number);
        // Bindings outlive a reset, so the unused column is set to NULL; else a text from an
        // earlier key would stay.
        sqlite3_bind_null(upsert_, 4);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, kKindText);
        sqlite3_bind_null(upsert_, 3);
        sqlite3_bind_text(upsert_, 4, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    return run(upsert_);
}

bool StoreImport::commit() {
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        problem_ = sqlite3_errmsg(db_);
        return false;
    }
    // Set only on success, so after a failed COMMIT the destructor still rolls back.
    committed_ = true;
    return true;
}

}  // namespace engine
