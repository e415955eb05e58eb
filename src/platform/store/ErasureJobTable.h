#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/ResearchTables.h"

struct sqlite3;

namespace engine::erasure_job_table {

/// The statements on the `erasures`, `erasure_texts` and `erasure_files` tables. Each runs
/// inside the caller's transaction, or on its own when there is none.

/// Records the job, its texts and its files; false when a statement failed.
bool insert(sqlite3* db, const ErasureJob& job);
/// Every recorded job, oldest first.
std::vector<ErasureJob> all(sqlite3* db);
bool add_texts(sqlite3* db, std::int64_t job, const std::vector<std::string>& texts);
bool drop_file(sqlite3* db, std::int64_t job, const std::string& file);
/// Drops the job with its texts and files.
bool drop(sqlite3* db, std::int64_t job);
/// Drops every job: an erase of everything supersedes the withdrawals still open.
bool drop_all(sqlite3* db);
/// PRAGMA wal_checkpoint(TRUNCATE): nothing when the log was emptied, else the reason
/// (a reader holding the file keeps the log, and the erased rows' images in it).
std::optional<std::string> empty_log(sqlite3* db);

}  // namespace engine::erasure_job_table
