// The game reads its store when asked, not once at open: through the real executable, on a
// store of a few thousand records written straight into SQLite, the data screen pages to a
// record far down and opens it; what commands wrote while the game was closed is what it
// shows; and what a withdrawal or an erase of everything took is read nowhere afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SqliteScript.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

constexpr int kRecords = 3000;
// Records after this one carry a note of their own, so a screen showing one proves it read
// a record far down.
constexpr int kNearRecords = 2990;

// Every record as a visit leaves it, its child's participant ID ending in the record number.
constexpr const char* kManyRecords = R"sql(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO prefs (key, kind, int_value, text_value)
  SELECT 'SessionNumber' || i, 0, i, NULL FROM n
  UNION ALL SELECT 'GuideCount' || i, 0, 1, NULL FROM n
  UNION ALL SELECT 'PlayerName' || i, 1, NULL, 'Çocuk ' || i FROM n
  UNION ALL SELECT 'PlayerInfo' || i, 1, NULL, CASE WHEN i > 2990 THEN 'Uzak ' ELSE 'Yakın ' END || i FROM n
  UNION ALL SELECT 'PlayerAge' || i, 1, NULL, '7' FROM n
  UNION ALL SELECT 'True' || i, 0, i % 20, NULL FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO record_stamps (session, participant, consent_time, consent_version, app_version)
  SELECT i, printf('P-AAAA-BBBB-%04d', i), '2026-12-01T10:00:00Z', '1', '0.1.0' FROM n;
UPDATE prefs SET int_value = 3000 WHERE key = 'Session';
COMMIT;
)sql";

struct ManyRecords : ::testing::Test {
    engine::TempDir dir{"oyunlab-e2e-on-demand"};
    std::string data() const { return (dir.path() / "data").string(); }
    std::filesystem::path store() const { return dir.path() / "data" / "prefs.sqlite3"; }

    void SetUp() override {
        std::ofstream(dir.file("device.json"))
            << R"({"Session": 0, "FirstScene": 1, "Policy": 1, "Guide": 1})";
        const auto made =
            run_oyunlab({"prefs", "import", dir.file("device.json").string(), "--data-dir", data()});
        ASSERT_EQ(made.exit_code, 0) << made.errors;
        std::string error;
        ASSERT_TRUE(engine::run_sql_script(store(), kManyRecords, error)) << error;
    }

    /// The data screen opened directly, running `steps`; the run's exit code must be 0.
    testing_support::ProcessResult data_screen(const std::string& steps) const {
        const auto script = dir.file("steps.script");
        std::ofstream(script) << "expect-scene DataScene\nwait 0.2\n" << steps << "quit\n";
        auto run = run_oyunlab({"--headless", "--scene", "DataScene", "--skip-supervisor-code", "--data-dir",
                                data(), "--script", script.string()},
                               300);
        EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
        return run;
    }

    std::string read(const std::string& name) const {
        std::ifstream in(dir.path() / "data" / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string dump() const {
        const auto run = run_oyunlab({"prefs", "dump", "--data-dir", data()});
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        return run.output;
    }
};

std::string repeated(const std::string& step, int times) {
    std::string steps;
    for (int i = 0; i < times; ++i) steps += step;
    return steps;
}

// The list shows its first page, pages on to the last record, and a record there opens
// with what the store holds for it; the report written at the screen's opening holds every
// record, in order.
TEST_F(ManyRecords, TheDataScreenPagesToARecordFarDownAndOpensIt) {
    data_screen("expect-text RecordCount " + std::to_string(kRecords) +
                " kayıt\n"
                "expect-text ListPosition Kayıt 1–\n"
                "expect-text ListPosition / 3000\n"
                "expect-text NumberText 1\n"
                "expect-text Info Yakın 1\n" +
                // Five rows a page at this size: the last page is the 600th.
                repeated("click ScrollDown\n", kRecords / 5 - 1) +
                "expect-text ListPosition Kayıt 2996–3000 / 3000\n"
                "click RecordDetails\n"
                "expect-text Info Uzak 29\n");
    const std::string report = read("Data.txt");
    EXPECT_EQ(report.rfind("1,Çocuk 1,", 0), 0) << report.substr(0, 200);
    EXPECT_NE(report.find("\n\n2999,Çocuk 2999,"), std::string::npos);
    EXPECT_NE(report.find("\n\n3000,Çocuk 3000,"), std::string::npos);
    EXPECT_EQ(report.find("3001,"), std::string::npos);
}

// A record imported and a child withdrawn by the commands while the game was closed: the
// game that opens next lists, counts and reports the store as the commands left it.
TEST_F(ManyRecords, WhatCommandsWroteWhileTheGameWasClosedIsWhatItShows) {
    data_screen("expect-text RecordCount 3000 kayıt\n");
    std::ofstream(dir.file("new.json")) << R"({"Session": 3001, "SessionNumber3001": 3001,
        "PlayerName3001": "Yeni Gelen", "PlayerInfo3001": "Uzak yeni"})";
    const auto imported =
        run_oyunlab({"prefs", "import", dir.file("new.json").string(), "--data-dir", data()});
    ASSERT_EQ(imported.exit_code, 0) << imported.errors;
    const auto withdrawn =
        run_oyunlab({"withdraw", "--participant", "P-AAAA-BBBB-0001", "--data-dir", data()});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.output << withdrawn.errors;

    data_screen(
        "expect-text RecordCount 3000 kayıt\n"
        "expect-text NumberText 2\n"
        "expect-text Info Yakın 2\n");
    const std::string report = read("Data.txt");
    EXPECT_EQ(report.rfind("2,Çocuk 2,", 0), 0) << "record 1 was withdrawn\n" << report.substr(0, 200);
    EXPECT_EQ(report.find("Çocuk 1,"), std::string::npos);
    EXPECT_NE(report.find("\n\n3001,Yeni Gelen,"), std::string::npos);
}

// The supervisor withdraws the child of a record after the screen has read it, then erases
// everything: the screen shows neither afterwards, and the file holds no key of any record.
TEST_F(ManyRecords, AWithdrawalAndAnEraseOfEverythingLeaveNothingReadable) {
    data_screen(
        "expect-text Info Yakın 1\n"
        "click WithdrawParticipant\n"
        "expect-text Question 1 kaydı\n"
        "click WithdrawConfirm\n"
        "until-job 60\n"
        "expect-text RecordCount 2999 kayıt\n"
        "expect-text NumberText 2\n"
        "expect-text Info Yakın 2\n");
    std::string keys = dump();
    EXPECT_EQ(keys.find("\"PlayerName1\""), std::string::npos) << "the withdrawn record's keys are gone";
    EXPECT_EQ(keys.find("Çocuk 1\""), std::string::npos);
    EXPECT_NE(keys.find("\"PlayerName2\": \"Çocuk 2\""), std::string::npos) << keys.substr(0, 300);

    data_screen(
        "expect-text RecordCount 2999 kayıt\n"
        "click OpenErasePanel\n"
        "click ResAllPrefs\n"
        "until-job 60\n"
        "expect-text RecordCount 0 kayıt\n");
    keys = dump();
    EXPECT_EQ(keys.find("Çocuk"), std::string::npos) << keys.substr(0, 300);
    for (const char* prefix : {"\"SessionNumber", "\"PlayerName", "\"PlayerInfo", "\"GuideCount", "\"True"})
        EXPECT_EQ(keys.find(prefix), std::string::npos) << prefix << "\n" << keys.substr(0, 300);
    EXPECT_EQ(read("Data.txt"), "");
}

}  // namespace
