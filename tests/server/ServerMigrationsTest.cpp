// The schema is brought up by numbered migrations, each once, also on a database left at an
// older version with rows in it, and with several servers starting together.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "ServerHarness.h"

namespace server_tests {
namespace {

/// The numbered files of the migrations folder, as "1,2,…".
std::string every_version() {
    std::vector<int> versions;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(OYUNLAB_TEST_SOURCE_DIR) + "/src/server/migrations"))
        if (entry.path().extension() == ".sql")
            versions.push_back(std::stoi(entry.path().filename().string().substr(0, 4)));
    std::sort(versions.begin(), versions.end());
    std::string joined;
    for (int version : versions) joined += (joined.empty() ? "" : ",") + std::to_string(version);
    return joined;
}

std::size_t migration_count() {
    const std::string versions = every_version();
    return static_cast<std::size_t>(std::count(versions.begin(), versions.end(), ',') + 1);
}

std::string first_migration() {
    std::ifstream file(std::string(OYUNLAB_TEST_SOURCE_DIR) + "/src/server/migrations/0001_initial.sql");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ServerMigrations, AnOldSchemaIsMigratedOnceAndItsRowsKept) {
    TestDatabase database;
    // A database as the first release left it: version 1, with a study in it.
    database.query(
        "CREATE TABLE schema_version (version integer PRIMARY KEY, name text NOT NULL, "
        "applied_at timestamptz NOT NULL DEFAULT now()); " +
        first_migration() +
        "; INSERT INTO schema_version (version, name) VALUES (1, '0001_initial'); "
        "INSERT INTO studies (id, name) VALUES ('S-OLD', 'Old study') RETURNING 1");

    const CommandResult first = database.command({"migrate"});
    const CommandResult second = database.command({"migrate"});

    EXPECT_EQ(first.exit_code, 0) << first.errors;
    const std::size_t later = migration_count() - 1;
    EXPECT_NE(first.output.find(std::to_string(later) +
                                (later == 1 ? " migration applied" : " migrations applied")),
              std::string::npos)
        << first.output;
    EXPECT_NE(second.output.find("0 migrations applied"), std::string::npos) << second.output;
    EXPECT_EQ(database.value("SELECT string_agg(version::text, ',' ORDER BY version) FROM schema_version"),
              every_version());
    EXPECT_EQ(database.value("SELECT name FROM studies WHERE id = 'S-OLD'"), "Old study");
    EXPECT_EQ(database.value("SELECT count(*) FROM pg_indexes WHERE indexname = 'events_device_play'"), "1");
}

TEST(ServerMigrations, ServersStartingTogetherOnAnEmptyDatabaseMigrateItOnce) {
    TestDatabase database;
    std::vector<std::future<CommandResult>> runs;
    for (int i = 0; i < 4; ++i)
        runs.push_back(std::async(std::launch::async, [&] { return database.command({"migrate"}); }));
    int applied = 0;
    for (auto& run : runs) {
        const CommandResult result = run.get();
        EXPECT_EQ(result.exit_code, 0) << result.errors;
        if (result.output.find("0 migrations") == std::string::npos) ++applied;
    }
    EXPECT_GE(applied, 1);
    EXPECT_EQ(database.value("SELECT count(*) FROM schema_version"), std::to_string(migration_count()));
}

}  // namespace
}  // namespace server_tests
