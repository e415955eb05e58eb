#pragma once

#include <span>

namespace engine::store_schema {

/// One object of the store file as SQLite keeps it in sqlite_master.
struct SchemaObject {
    const char* type;  ///< "table" or "index"
    const char* name;
    const char* sql;  ///< exactly as written by CREATE, so that it can be compared
    /// The object as an older version wrote it, and the statement that brings it up to
    /// `sql` (SQLite then keeps exactly `sql`); null when the object never changed.
    const char* former_sql = nullptr;
    const char* upgrade = nullptr;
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

}  // namespace engine::store_schema
