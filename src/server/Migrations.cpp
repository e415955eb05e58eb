#include "server/Migrations.h"

#include <string>

#include "server/Database.h"

namespace server {

namespace {

// Any fixed number: the lock that makes servers starting together migrate one at a time.
constexpr const char* kMigrationLock = "7262611928";

int applied_version(Connection& connection) {
    Result result = connection.exec("SELECT coalesce(max(version), 0) FROM schema_version");
    return static_cast<int>(result.integer(0, 0));
}

}  // namespace

int migrate(Connection& connection) {
    connection.exec(
        "CREATE TABLE IF NOT EXISTS schema_version (version integer PRIMARY KEY, name text NOT NULL, "
        "applied_at timestamptz NOT NULL DEFAULT now())");
    int ran = 0;
    for (const Migration& migration : migrations()) {
        Transaction transaction(connection);
        connection.exec(std::string("SELECT pg_advisory_xact_lock(") + kMigrationLock + ")");
        if (applied_version(connection) >= migration.version) continue;
        connection.exec_script(std::string(migration.sql));
        connection.exec("INSERT INTO schema_version (version, name) VALUES ($1, $2)",
                        {std::to_string(migration.version), std::string(migration.name)});
        transaction.commit();
        ++ran;
    }
    return ran;
}

}  // namespace server
