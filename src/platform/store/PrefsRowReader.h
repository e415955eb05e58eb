#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Reads the keys table of a store's connection (borrowed) when asked: one key by its
/// primary key, the keys under a prefix, or every row in key order. Nothing is kept
/// between calls, so a read sees the file as it is, whoever changed it.
class PrefsRowReader {
public:
    /// Null, with SQLite's message in `problem`, when the statements cannot be prepared.
    static std::unique_ptr<PrefsRowReader> prepare(sqlite3* db, std::string& problem);
    ~PrefsRowReader();
    PrefsRowReader(const PrefsRowReader&) = delete;
    PrefsRowReader& operator=(const PrefsRowReader&) = delete;

    struct Found {
        bool ok = true;                          // false: the read failed (problem())
        std::optional<PrefsStore::Value> value;  // nullopt: no such key
    };
    Found read(std::string_view key);
    /// Calls `visit` with each key beginning with `prefix`, in order; false when the read
    /// failed on the way.
    bool visit_prefix(std::string_view prefix, const std::function<void(std::string_view key)>& visit);
    /// Every key with its value, in key order; false when the read failed on the way.
    bool visit_all(const std::function<void(std::string_view key, PrefsStore::Value value)>& visit);
    /// SQLite's message (or what was wrong with a row) for the last failed read.
    const std::string& problem() const { return problem_; }

    /// The first row of the table whose value is not a 32-bit integer or a text, without
    /// loading the others: its key, or nothing. `failed` is set when the check could not run.
    static std::optional<std::string> first_unreadable_row(sqlite3* db, int& failed);

private:
    PrefsRowReader(sqlite3* db) : db_(db) {}
    bool value_of(sqlite3_stmt* row, std::optional<PrefsStore::Value>& value);
    bool finish(sqlite3_stmt* statement, int rc);

    sqlite3* db_;
    sqlite3_stmt* one_ = nullptr;
    sqlite3_stmt* from_ = nullptr;     // keys at or after ?1
    sqlite3_stmt* between_ = nullptr;  // keys at or after ?1 and before ?2
    std::string problem_;
};

}  // namespace engine
