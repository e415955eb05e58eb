#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/store/PrefsCache.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/SortedKeys.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsRowReader;
class SqliteResearchTables;

/// The preferences store on one SQLite connection. Each set, delete and delete_all is one
/// committed statement (WAL, synchronous=FULL); reads go to the file when asked, through a
/// bounded cache of the keys read lately that a write updates once it is committed.
/// The research tables of the same file share the connection, so that a withdrawal or
/// delete_all changes keys and rows in one transaction.
/// Not thread-safe: use it from one thread. Build it through PrefsStore::open.
class SqlitePrefsStore final : public PrefsStore {
public:
    /// How an attempt to open a file ended.
    enum class OpenStatus { ok, damaged, unavailable, missing };
    /// read_only never creates, completes or changes the file (commands that only read).
    enum class Access { read_write, read_only };

    struct OpenResult {
        std::unique_ptr<SqlitePrefsStore> store;  // set when status is ok
        OpenStatus status = OpenStatus::unavailable;
        std::string problem;  // what failed, for the log line
    };

    /// Opens or creates the file and checks it (quick_check, schema, every value readable);
    /// no key is loaded.
    /// "damaged" means the file exists but is not a sound store of ours; "unavailable"
    /// means it could not be reached at all (cannot create, locked, read-only, I/O error);
    /// "missing" (read_only only) means there is no file. The schema check and the creation
    /// of missing tables run in one immediate transaction, so two processes opening a new
    /// file at once cannot both create it.
    static OpenResult open_file(const std::filesystem::path& file, Log& log,
                                Access access = Access::read_write);
    /// A store kept in memory only, for when no file can be used.
    static std::unique_ptr<SqlitePrefsStore> open_in_memory(Log& log);

    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    void set_int(std::string_view key, std::int32_t value) override;
    std::int32_t get_int(std::string_view key) const override;
    void set_string(std::string_view key, std::string_view value) override;
    std::string get_string(std::string_view key) const override;
    bool has_key(std::string_view key) const override;
    void delete_key(std::string_view key) override;
    void delete_all() override;
    void delete_all_as_job(const ErasureJob& job) override;
    Snapshot snapshot() const override;
    void visit_keys_with_prefix(std::string_view prefix,
                                const std::function<void(std::string_view key)>& visit) const override;
    bool import(const Snapshot& values) override;
    void set_write_observer(std::function<void(std::string_view key)> observer) override;
    void set_key_check(std::function<bool(std::string_view key)> known) override;
    int failed_writes() const override { return failed_writes_; }
    bool saving_failed() const override;
    /// The research tables on the same connection; null for a store in memory.
    ResearchTables* research_tables() const override;
    void forget_cached() override;
    void everything_erased_elsewhere() override;
    HeldKeys hold_every_key() const override;

    /// Test hook: forbids the file to grow beyond its present size, so any write that
    /// needs a new page fails the way a full disk does ("database or disk is full").
    void limit_growth_for_tests();

private:
    SqlitePrefsStore(sqlite3* db, Log& log, Access access);

    bool prepare_statements(std::string& problem);
    OpenStatus check_rows(std::string& problem);
    std::optional<Value> lookup(std::string_view key) const;
    void remember(std::string_view key, Value value);
    void forget(std::string_view key);
    void report_read_failure(std::string_view what) const;
    void store_value(std::string_view key, Value value);
    bool write_value(std::string_view key, const Value& value);
    bool step_and_reset(sqlite3_stmt* statement);
    bool execute(const char* sql);
    void delete_everything(const ErasureJob* job);
    bool empty_every_table(const ErasureJob* job);
    bool wipe_erased_rows();
    void forget_keys(const std::vector<std::string>& keys);
    bool refuses_writes();
    void report_failure(std::string_view what);
    void notify(std::string_view key) const;
    void log_if_unknown(std::string_view key);

    sqlite3* db_;
    Log& log_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_one_ = nullptr;
    std::unique_ptr<PrefsRowReader> reader_;
    mutable PrefsCache cache_;
    Snapshot memory_;                           // the keys of a store without a file
    mutable std::unique_ptr<SortedKeys> held_;  // every key, while hold_every_key's results live
    mutable int holders_ = 0;
    std::unique_ptr<SqliteResearchTables> research_;
    std::string last_error_;  // SQLite's message for the last failed statement
    std::function<void(std::string_view)> observer_;
    std::function<bool(std::string_view)> known_key_;
    std::set<std::string, std::less<>> unknown_keys_logged_;
    Access access_;
    int failed_writes_ = 0;
    int refused_writes_ = 0;            // writes not tried because an earlier one failed
    int refused_unkept_writes_ = 0;     // writes refused while the keeper did not keep the file
    bool stopped_ = false;              // a write failed: nothing more is tried this run
    mutable bool read_failed_ = false;  // a read failed: nothing more is written this run
};

}  // namespace engine
