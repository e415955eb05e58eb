#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Opens a database file read-only without adding a file to its folder: through its WAL
/// when one is there (a writer has it open, or one crashed), else as it is ("immutable").
/// `rc` is SQLite's result; the connection is returned even on failure, for its message.
sqlite3* open_sqlite_for_reading(const std::filesystem::path& file, int& rc);

/// A text column of the current row, valid until the statement steps again (empty for NULL).
std::string_view column_view(sqlite3_stmt* row, int column);

/// The same, copied.
inline std::string column_text(sqlite3_stmt* row, int column) {
    return std::string(column_view(row, column));
}

}  // namespace engine
