/*
 * Keeps erasure jobs in three SQLite tables: one row per job in erasures, and its texts and files
 * in two tables that point back to it by job id. insert() writes a job, all() puts the jobs
 * together again, and the drop functions take away single files, one job or everything. The
 * statements with parameters go through run(), which reports success as a plain bool. No function
 * here opens a transaction, so a caller that needs several statements to succeed or fail together
 * must hold one around the call.
 */
#include "platform/store/ErasureJobTable.h"

#include <sqlite3.h>

#include <map>

namespace engine::erasure_job_table {

namespace {

constexpr const char* kWithdraw = "withdraw";
constexpr const char* kEraseAll = "erase_all";

/// Runs one statement to its end. A statement with one parameter more than `texts` takes
/// `number` (the job) as ?1 and the texts after it.
bool run(sqlite3* db, const char* sql, const std::vector<std::string>& texts, std::int64_t number = 0) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
    int index = 1;
    // The statement's own parameter count decides whether the job is bound. insert_each() passes
    // one text to a statement with two parameters, so the job becomes ?1 and the text ?2; the
    // insert into erasures has two parameters and two texts, so the number is left out.
    if (sqlite3_bind_parameter_count(statement) > static_cast<int>(texts.size()))
        sqlite3_bind_int64(statement, index++, number);
    for (const std::string& text : texts)
        sqlite3_bind_text(statement, index++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    // A DELETE that matches no row also ends in SQLITE_DONE, so dropping something already gone
    // counts as success.
    return rc == SQLITE_DONE;
}

bool insert_each(sqlite3* db, const char* sql, std::int64_t job, const std::vector<std::string>& values) {
    // Stops at the first failure, with the earlier values already inserted; an empty list
    // succeeds.
    for (const std::string& value : values)
        if (!run(db, sql, {value}, job)) return false;
    return true;
}

std::string column_text(sqlite3_stmt* statement, int column) {
    // SQL NULL comes back as a null pointer and is read as an empty text. The byte count is asked
    // for after the text, since it then measures that same UTF-8 form.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                 : std::string();
}

/// Calls `row` for each row of a query without parameters.
template <class Row>
void each_row(sqlite3* db, const char* sql, Row row) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return;
    while (sqlite3_step(statement) == SQLITE_ROW) row(statement);
    sqlite3_finalize(statement);
}

}  // namespace

bool insert(sqlite3* db, const ErasureJob& job) {
    if (!run(db, "INSERT INTO erasures (kind, participant) VALUES (?1, ?2)",
             {job.kind == ErasureJob::Kind::withdraw ? kWithdraw : kEraseAll, job.participant}))
        return false;
    // Read before the texts and files go in, because each of those inserts changes the last row id
    // of the connection.
    const std::int64_t id = sqlite3_last_insert_rowid(db);
    return insert_each(db, "INSERT INTO erasure_texts (erasure, text) VALUES (?1, ?2)", id, job.texts) &&
           insert_each(db, "INSERT INTO erasure_files (erasure, file) VALUES (?1, ?2)", id, job.files);
}

std::vector<ErasureJob> all(sqlite3* db) {
    // Keyed by job id, so the texts and files find their job and the finished list comes out in
    // ascending id order.
    std::map<std::int64_t, ErasureJob> jobs;
    each_row(db, "SELECT id, kind, participant FROM erasures ORDER BY id", [&](sqlite3_stmt* row) {
        ErasureJob& job = jobs[sqlite3_column_int64(row, 0)];
        job.id = sqlite3_column_int64(row, 0);
        // Any stored kind other than "erase_all" is read as a withdrawal.
        job.kind =
            column_text(row, 1) == kEraseAll ? ErasureJob::Kind::erase_all : ErasureJob::Kind::withdraw;
        job.participant = column_text(row, 2);
    });
    each_row(db, "SELECT erasure, text FROM erasure_texts ORDER BY id", [&](sqlite3_stmt* row) {
        // A text whose job has no row in erasures is skipped rather than creating an empty job.
        if (auto job = jobs.find(sqlite3_column_int64(row, 0)); job != jobs.end())
            job->second.texts.push_back(column_text(row, 1));
    });
    each_row(db, "SELECT erasure, file FROM erasure_files ORDER BY id", [&](sqlite3_stmt* row) {
        if (auto job = jobs.find(sqlite3_column_int64(row, 0)); job != jobs.end())
            job->second.files.push_back(column_text(row, 1));
    });
    std::vector<ErasureJob> list;
    for (auto& [id, job] : jobs) list.push_back(std::move(job));
    return list;
}

bool add_texts(sqlite3* db, std::int64_t job, const std::vector<std::string>& texts) {
    return insert_each(db, "INSERT INTO erasure_texts (erasure, text) VALUES (?1, ?2)", job, texts);
}

bool drop_file(sqlite3* db, std::int64_t job, const std::string& file) {
    return run(db, "DELETE FROM erasure_files WHERE erasure = ?1 AND file = ?2", {file}, job);
}

bool drop(sqlite3* db, std::int64_t job) {
    // The job's own row goes last: if an earlier delete fails, all() still lists the job and
    // drop() can be run again.
    return run(db, "DELETE FROM erasure_texts WHERE erasure = ?1", {}, job) &&
           run(db, "DELETE FROM erasure_files WHERE erasure = ?1", {}, job) &&
           run(db, "DELETE FROM erasures WHERE id = ?1", {}, job);
}

bool drop_all(sqlite3* db) {
    return run(db, "DELETE FROM erasure_texts", {}) && run(db, "DELETE FROM erasure_files", {}) &&
           run(db, "DELETE FROM erasures", {});
}

std::optional<std::string> empty_log(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &statement, nullptr) != SQLITE_OK)
        return std::string(sqlite3_errmsg(db));
    const int rc = sqlite3_step(statement);
    // The checkpoint answers with one row whose first column is 1 when it was blocked, so being
    // busy arrives as a normal row, not as an error code.
    const bool busy = rc == SQLITE_ROW && sqlite3_column_int(statement, 0) != 0;
    std::optional<std::string> problem;
    // The message is copied before the statement is finalized, as later SQLite calls may overwrite
    // it.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) problem = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    if (busy)
        problem = "another program is reading the store file, so its write-ahead log could not be emptied";
    return problem;
}

}  // namespace engine::erasure_job_table
