/*
 * Runs a script through a connection of its own, opened and closed within the call.
 */
#include "platform/store/SqliteScript.h"

#include <sqlite3.h>

namespace engine {

bool run_sql_script(const std::filesystem::path& file, std::string_view sql, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, nullptr);
    // The message belongs to the connection, so it is copied before the close.
    if (rc != SQLITE_OK) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

}  // namespace engine
