#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Runs SQL statements on a database file, creating the file when missing. Meant for
/// tools and tests that must build a file by hand (for example one of another program).
/// Returns false with SQLite's message in `error` when a statement fails.
bool run_sql_script(const std::filesystem::path& file, std::string_view sql, std::string& error);

}  // namespace engine
