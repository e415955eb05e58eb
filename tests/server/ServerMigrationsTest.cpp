// The schema is brought up by numbered migrations, each once, also on a database left at an
// older version with rows in it, and with several servers starting together.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>

#include "ServerHarness.h"

namespace server_tests {
namespace {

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
    EXPECT_NE(first.output.find("1 migration applied"), std::string::npos) << first.output;
    EXPECT_NE(second.output.find("0 migrations applied"), std::string::npos) << second.output;
    EXPECT_EQ(database.value("SELECT string_agg(version::text, ',' ORDER BY version) FROM schema_version"),
              "1,2");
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
    EXPECT_EQ(database.value("SELECT count(*) FROM schema_version"), "2");
}

}  // namespace
}  // namespace server_tests
