#pragma once

#include <span>
#include <string_view>

namespace server {

class Connection;

/// One numbered SQL file of src/server/migrations, built into the executable.
struct Migration {
    int version;
    std::string_view name;
    std::string_view sql;
};

/// Every migration, in order of version (generated at build time).
std::span<const Migration> migrations();

/// Brings the schema to the newest version: each migration not yet in `schema_version` runs
/// in a transaction of its own, with its row. Several servers starting at once take turns.
/// Returns how many ran; throws DatabaseError.
int migrate(Connection& connection);

}  // namespace server
