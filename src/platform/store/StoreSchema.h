#pragma once

#include <span>
#include <string>

namespace engine::store_schema {

/// The `kind` of a row of `prefs`: a 32-bit integer in `int_value`, or a text in `text_value`.
inline constexpr int kKindInt = 0;
inline constexpr int kKindText = 1;

/// The object as an older version wrote it, and the statements that bring it up to the
/// current CREATE text (SQLite then keeps exactly that text).
struct FormerVersion {
    const char* sql = nullptr;
    const char* upgrade = nullptr;
};

/// One object of the store file as SQLite keeps it in sqlite_master.
struct SchemaObject {
    const char* type;  ///< "table" or "index"
    const char* name;
    const char* sql;  ///< exactly as written by CREATE, so that it can be compared
    /// Its older versions, newest first; empty entries when it changed fewer times.
    FormerVersion formers[2] = {};

    /// The former version `sql` is, if any.
    const FormerVersion* former(const std::string& written) const {
        for (const FormerVersion& version : formers)
            if (version.sql && written == version.sql) return &version;
        return nullptr;
    }
};

/// Every object a store file may hold: the preferences table, then the research tables.
/// A file holding anything else is not ours.
std::span<const SchemaObject> objects();

/// The tables that delete_all empties, the preferences table first. The numbers given
/// (numbers_given) are not among them: a number is never given twice, not even after
/// everything was erased.
std::span<const char* const> tables();

/// Statements run inside every writing open, once the schema is complete: they bring the
/// highest numbers given up to the numbers the file holds.
const char* numbers_catch_up();

/// Run once, after the numbers' catch-up, by the open that created key_changes in a file
/// that already held keys.
const char* key_changes_seed();

/// Run once by the open that created open_plays in a file that already held events.
const char* open_plays_seed();

}  // namespace engine::store_schema
