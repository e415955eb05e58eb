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

/// Holds the migration lock for as long as it lives (released also when a migration fails).
class MigrationLock {
public:
    explicit MigrationLock(Connection& connection) : connection_(connection) {
        connection_.exec(std::string("SELECT pg_advisory_lock(") + kMigrationLock + ")");
    }
    ~MigrationLock() {
        try {
            if (connection_.usable())
                connection_.exec(std::string("SELECT pg_advisory_unlock(") + kMigrationLock + ")");
        } catch (const DatabaseError&) {
            // The lock ends with the connection anyway.
        }
    }
    MigrationLock(const MigrationLock&) = delete;
    MigrationLock& operator=(const MigrationLock&) = delete;

private:
    Connection& connection_;
};

int migrate(Connection& connection) {
    const MigrationLock lock(connection);
    connection.exec(
        "CREATE TABLE IF NOT EXISTS schema_version (version integer PRIMARY KEY, name text NOT NULL, "
        "applied_at timestamptz NOT NULL DEFAULT now())");
    int ran = 0;
    for (const Migration& migration : migrations()) {
        if (applied_version(connection) >= migration.version) continue;
        Transaction transaction(connection);
        connection.exec_script(std::string(migration.sql));
        connection.exec("INSERT INTO schema_version (version, name) VALUES ($1, $2)",
                        {std::to_string(migration.version), std::string(migration.name)});
        transaction.commit();
        ++ran;
    }
    return ran;
}

}  // namespace server
