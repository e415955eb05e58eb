#pragma once

#include <filesystem>

struct sqlite3;

namespace engine {

/// Opens a database file read-only without adding a file to its folder: through its WAL
/// when one is there (a writer has it open, or one crashed), else as it is ("immutable").
/// `rc` is SQLite's result; the connection is returned even on failure, for its message.
sqlite3* open_sqlite_for_reading(const std::filesystem::path& file, int& rc);

}  // namespace engine
