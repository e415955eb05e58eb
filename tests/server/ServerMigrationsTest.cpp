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

std::string migration_text(const std::string& name) {
    std::ifstream file(std::string(OYUNLAB_TEST_SOURCE_DIR) + "/src/server/migrations/" + name + ".sql");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The schema as the researchers' page's first release left it (version 4).
std::string schema_at_version_4() {
    std::string schema =
        "CREATE TABLE schema_version (version integer PRIMARY KEY, name text NOT NULL, "
        "applied_at timestamptz NOT NULL DEFAULT now());";
    for (const char* name :
         {"0001_initial", "0002_export_indexes", "0003_event_codes", "0004_researcher_page"})
        schema += migration_text(name) + ";\nINSERT INTO schema_version (version, name) VALUES (" +
                  std::to_string(std::stoi(std::string(name).substr(0, 4))) + ", '" + name + "');\n";
    return schema;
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

// Before withdrawals were a study's, one tombstone held in every study. The upgrade keeps it
// holding in each study the child was at, each with its own devices' receipts.
TEST(ServerMigrations, AWithdrawalMadeBeforeStudiesHadTheirOwnHoldsInEachStudyItReached) {
    TestDatabase database;
    database.query(
        schema_at_version_4() +
        "INSERT INTO studies (id, name) VALUES ('S-A', 'A'), ('S-B', 'B'), ('S-C', 'C');"
        "INSERT INTO sites (id, study_id, name) VALUES ('T-A', 'S-A', 'a'), ('T-B', 'S-B', 'b');"
        "INSERT INTO devices (id, site_id, token_hash) VALUES ('D-A', 'T-A', '\\x01'), ('D-B', 'T-B', "
        "'\\x02');"
        // Made on B's tablet, the child had rows at A's site too; another made for a child never seen.
        "INSERT INTO withdrawals (id, participant, origin_device) VALUES (7, 'P-AAAA-0000-0000', 'D-B'),"
        " (8, 'P-BBBB-0000-0000', NULL);"
        "INSERT INTO withdrawal_sites VALUES (7, 'T-A') ON CONFLICT DO NOTHING;"
        "INSERT INTO withdrawal_receipts (withdrawal_id, device_id, held) VALUES (7, 'D-A', false),"
        " (7, 'D-B', true), (8, 'D-A', false);"
        "SELECT setval('withdrawals_id_seq', 8)");

    const CommandResult migrated = database.command({"migrate"});

    ASSERT_EQ(migrated.exit_code, 0) << migrated.errors;
    EXPECT_EQ(
        database.value("SELECT string_agg(study_id || ' ' || participant || ' ' || coalesce(origin_device, "
                       "'team'), ', ' ORDER BY participant, study_id) FROM withdrawals"),
        "S-A P-AAAA-0000-0000 team, S-B P-AAAA-0000-0000 D-B, S-A P-BBBB-0000-0000 team, "
        "S-B P-BBBB-0000-0000 team, S-C P-BBBB-0000-0000 team");
    EXPECT_EQ(database.value("SELECT study_id FROM withdrawals WHERE id = 7"), "S-B")
        << "the study of the device that made it keeps the number its devices know";
    EXPECT_EQ(
        database.value("SELECT string_agg(w.study_id || ' ' || r.device_id, ', ' ORDER BY w.participant, "
                       "w.study_id) FROM withdrawal_receipts r JOIN withdrawals w ON w.id = r.withdrawal_id"),
        "S-A D-A, S-B D-B, S-A D-A");
    EXPECT_EQ(
        database.value("SELECT string_agg(w.study_id || ' ' || ws.site_id, ', ' ORDER BY w.study_id) FROM "
                       "withdrawal_sites ws JOIN withdrawals w ON w.id = ws.withdrawal_id"),
        "S-A T-A, S-B T-B");
}

// Accounts created with spaces around their address could never sign in; the upgrade
// stores them as sign-in looks them up, unless that address is another account's already.
TEST(ServerMigrations, AnAccountStoredWithSpacesAroundItsAddressIsTrimmed) {
    TestDatabase database;
    database.query(schema_at_version_4() +
                   "INSERT INTO studies (id, name) VALUES ('S-A', 'A');"
                   "INSERT INTO researchers (study_id, email, password_hash, role) VALUES "
                   "('S-A', ' spaced@a.org', 'x', 'admin'), ('S-A', 'taken@a.org ', 'x', 'admin'),"
                   " ('S-A', 'taken@a.org', 'x', 'viewer') RETURNING 1");

    const CommandResult migrated = database.command({"migrate"});

    ASSERT_EQ(migrated.exit_code, 0) << migrated.errors;
    EXPECT_EQ(database.value("SELECT string_agg('[' || email || ']', ' ' ORDER BY id) FROM researchers"),
              "[spaced@a.org] [taken@a.org ] [taken@a.org]");
}

}  // namespace
}  // namespace server_tests
