/*
 * Checks what opening a preferences store does to the SQLite file it finds: a current file is kept
 * as it is, a file with fewer tables or columns gains them with its rows intact, and one holding
 * foreign objects is moved aside and replaced by an empty store. The tests build a file through
 * the store or with raw SQL, close it, open it again and read the rows back through the research
 * tables. Closing matters, because the rules for numbering and for waiting consents depend on what
 * one opening leaves to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "platform/store/SqliteScript.h"
#include "support/TempDir.h"

namespace {

// GoogleTest builds a new fixture for each test, so no file or log line passes from one test to
// another. Stores are locals of the test bodies and are gone before the folder and the log are
// destroyed.
class StoreSchema : public ::testing::Test {
protected:
    // With the echo off the lines are still kept in the log, where the tests count and search
    // them.
    StoreSchema() { log.set_echo(engine::Log::Echo::Off); }
    std::filesystem::path file() const { return dir.file("prefs.db"); }
    std::unique_ptr<engine::PrefsStore> open() { return engine::PrefsStore::open(file(), log); }
    // Works on the file itself, beside the store, so the tests call it only while no store is
    // open; on a new folder it creates the file. A failed ASSERT_TRUE leaves just this helper, and
    // the calling test runs on.
    void run_sql(const std::string& sql) {
        std::string error;
        ASSERT_TRUE(engine::run_sql_script(file(), sql, error)) << error;
    }
    // A damaged file is recognised by the ".damaged-" in its new name, looked for directly in the
    // test's folder and not in folders below it.
    bool moved_aside() const {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
        return false;
    }
    // A store with keys, events, a stamp and a consent, closed again.
    void write_full_store() {
        // The local store is destroyed when the helper returns, so a later open() has to read
        // everything from the file.
        auto store = open();
        store->set_string("PlayerName1", "Deniz");
        auto& tables = *store->research_tables();
        // This event takes id 1 and play 1, the numbers that the test of erasing everything
        // expects never to be given again.
        engine::EventRow row;
        row.play = 1;
        row.session = 1;
        row.game = "Cards";
        row.kind = "touch";
        row.x = 3;
        ASSERT_TRUE(tables.append_events(std::span(&row, 1)));
        // The values go in by position: session 1, participant, consent time, consent version, app
        // version, and three texts left empty.
        ASSERT_TRUE(tables.put_stamp({1, "P-7K2M-9XQ4-RT3A", "2026-03-05T14:22:09Z", "1", "0.1.0", "", "", ""}));
        // The mark for a child is left out, so this counts as the device's consent, the one
        // latest_device_consent() has to find after the reopening.
        ASSERT_TRUE(tables.add_consent({"2026-03-05T14:22:09Z", "1", "", 0}));
    }

    engine::TempDir dir{"oyunlab-schema"};
    engine::Log log;
};

TEST_F(StoreSchema, AFileWithTheResearchTablesOpensCleanlyWithEverythingKept) {
    write_full_store();
    // Drops what the first opening and the writes may have logged, so the check below speaks of
    // the second opening alone.
    log.clear();
    auto store = open();
    // The text after << is evaluated only when the check fails, and then the log has a first line
    // to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    EXPECT_FALSE(moved_aside());
    EXPECT_EQ(store->get_string("PlayerName1"), "Deniz");
    auto& tables = *store->research_tables();
    EXPECT_EQ(tables.event_count(), 1);
    EXPECT_EQ(tables.stamp(1)->participant, "P-7K2M-9XQ4-RT3A");
    EXPECT_EQ(tables.latest_device_consent()->text_version, "1");
}

TEST_F(StoreSchema, AnOlderFileWithOnlyThePreferencesTableGainsTheResearchTables) {
    // The row of kind 0 carries its number in int_value, so "Session" must read back as 3 once the
    // other tables have been added.
    run_sql(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
        "int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
        "INSERT INTO prefs VALUES ('Session', 0, 3, NULL);");
    auto store = open();
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    EXPECT_EQ(store->get_int("Session"), 3);
    // An ASSERT rather than an EXPECT, since the next line dereferences the pointer.
    ASSERT_NE(store->research_tables(), nullptr);
    EXPECT_TRUE(store->research_tables()->put_stamp({3, "P-7K2M-9XQ4-RT3A", "", "", "0.1.0", "", "", ""}));
}

TEST_F(StoreSchema, AFileFromBeforeConsentsNamedTheirChildGainsTheColumnsAndKeepsItsRows) {
    // Here events has no wall-clock time, stimulus or answer, record_stamps ends at app_version,
    // and consents has neither participant nor the mark for a child. One row in each table shows
    // what the added columns hold for old data.
    run_sql(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
        "int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
        "CREATE TABLE events (id INTEGER PRIMARY KEY, play INTEGER NOT NULL, session INTEGER NOT NULL, "
        "game TEXT NOT NULL, kind TEXT NOT NULL, time_ms INTEGER NOT NULL, item TEXT NOT NULL, x REAL, y "
        "REAL);"
        "CREATE INDEX events_by_session ON events (session);"
        "CREATE TABLE record_stamps (session INTEGER PRIMARY KEY, participant TEXT NOT NULL, "
        "consent_time TEXT NOT NULL, consent_version TEXT NOT NULL, app_version TEXT NOT NULL);"
        "CREATE TABLE consents (id INTEGER PRIMARY KEY, accepted_at TEXT NOT NULL, text_version TEXT NOT "
        "NULL);"
        "INSERT INTO prefs VALUES ('Session', 0, 1, NULL);"
        "INSERT INTO record_stamps VALUES (1, 'P-7K2M-9XQ4-RT3A', '2026-03-05T14:22:09Z', '1', '0.1.0');"
        "INSERT INTO consents (accepted_at, text_version) VALUES ('2026-03-05T14:22:09Z', '1');"
        "INSERT INTO events VALUES (1, 1, 1, 'Cards', 'play_started', 0, '', NULL, NULL);");
    // Run 0 opens the old file and adds the columns; run 1 opens the result, which must pass as a
    // current file, without a log line or a second change. The checks before the branches hold in
    // both runs.
    for (int run = 0; run < 2; ++run) {
        log.clear();
        auto store = open();
        EXPECT_TRUE(log.lines().empty()) << "run " << run << ": " << log.lines()[0];
        EXPECT_FALSE(moved_aside());
        auto& tables = *store->research_tables();
        ASSERT_EQ(tables.stamps().size(), 1u);
        EXPECT_EQ(tables.stamp(1)->consent_time, "2026-03-05T14:22:09Z");
        EXPECT_EQ(tables.stamp(1)->consent_participant, "") << "given once for the device";
        EXPECT_EQ(tables.consents()[0].participant, "");
        EXPECT_FALSE(tables.consents()[0].for_child) << "every consent then was given for the device";
        std::vector<std::string> wall_times, codes;
        // Stimulus and answer are joined with a bar so that one comparison covers both: an event
        // without codes gives "|", the later one "emotion:happy|emotion:sad".
        tables.for_each_event([&](const engine::EventRow& row) {
            wall_times.push_back(row.wall_time);
            codes.push_back(row.stimulus + "|" + row.answer);
        });
        // The rows were collected before this branch writes, so run 0 sees just the old event and
        // run 1 sees both, the older one first.
        if (run == 0) {
            EXPECT_EQ(wall_times, std::vector<std::string>{""}) << "an older event has no wall-clock time";
            engine::EventRow later;
            later.play = 1;
            later.session = 1;
            later.game = "Cards";
            later.kind = "right";
            later.wall_time = "2027-01-03T09:14:05.250+03:00";
            later.stimulus = "emotion:happy";
            later.answer = "emotion:sad";
            ASSERT_TRUE(tables.append_events(std::span(&later, 1)));
        } else {
            EXPECT_EQ(wall_times, (std::vector<std::string>{"", "2027-01-03T09:14:05.250+03:00"}));
            EXPECT_EQ(codes, (std::vector<std::string>{"|", "emotion:happy|emotion:sad"}))
                << "an older event has no codes; a new one keeps both";
        }
        if (run == 0) {
            ASSERT_EQ(tables.consents().size(), 1u);
            ASSERT_TRUE(tables.add_consent({"2026-03-06T09:00:00Z", "1", "", 0, true}));
            // The claim has to follow in the same run as the consent, because a consent stops
            // waiting when its run ends. It writes the participant into row 2, which run 1 reads
            // back.
            ASSERT_TRUE(tables.claim_consent("P-7K2M-9XQ4-RT3A"));
        } else {
            ASSERT_EQ(tables.consents().size(), 2u);
            EXPECT_EQ(tables.consents()[1].participant, "P-7K2M-9XQ4-RT3A") << "kept by the new columns";
            EXPECT_TRUE(tables.consents()[1].for_child);
        }
    }
}

// A file whose consents named their child but not what they were given for: one naming a
// child was given for it; an unnamed one counts as the device's and no child claims it.
TEST_F(StoreSchema, AFileFromBeforeConsentsWereMarkedForAChildGainsTheMark) {
    run_sql(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
        "int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
        "CREATE TABLE consents (id INTEGER PRIMARY KEY, accepted_at TEXT NOT NULL, text_version TEXT NOT "
        "NULL, "
        "participant TEXT NOT NULL DEFAULT '');"
        "INSERT INTO consents VALUES (1, '2026-03-05T14:22:09Z', '1', '');"
        "INSERT INTO consents VALUES (2, '2026-03-06T09:00:00Z', '1', 'P-7K2M-9XQ4-RT3A');");
    // Nothing is written between the two runs, so the second must find the same marks as the
    // first: false for consent 1, true for consent 2.
    for (int run = 0; run < 2; ++run) {
        log.clear();
        auto store = open();
        EXPECT_TRUE(log.lines().empty()) << "run " << run << ": " << log.lines()[0];
        EXPECT_FALSE(moved_aside());
        auto& tables = *store->research_tables();
        const auto consents = tables.consents();
        ASSERT_EQ(consents.size(), 2u);
        EXPECT_FALSE(consents[0].for_child);
        EXPECT_TRUE(consents[1].for_child);
        EXPECT_EQ(consents[1].participant, "P-7K2M-9XQ4-RT3A");
        // Consent 2 is newer but names a child, so the search for the device's consent has to pass
        // over it to 1.
        EXPECT_EQ(tables.latest_device_consent()->id, 1);
        EXPECT_FALSE(tables.waiting_consent());
        EXPECT_FALSE(tables.claim_consent("P-0000-0000-0000")) << "no consent of this run waits";
    }
}

// A consent withdrawn with its child (the newest one) keeps its number: the next consent
// gets a new one, in this run and after a reopening.
TEST_F(StoreSchema, AConsentErasedWithItsChildKeepsItsNumber) {
    // Run 0 gives numbers 1 and 2, erases 2 and then gives 3; run 1 gives 4. A plain INTEGER
    // PRIMARY KEY in SQLite takes one more than the largest id present, which would hand out 2
    // again after the erasing.
    for (int run = 0; run < 2; ++run) {
        auto store = open();
        auto& tables = *store->research_tables();
        if (run == 0) {
            ASSERT_TRUE(tables.add_consent({"2026-03-05T14:22:09Z", "1", "", 0, true}));
            ASSERT_TRUE(tables.add_consent({"2026-03-06T09:00:00Z", "1", "", 0, true}));
            // Two consents wait here, and the claim takes the newer one.
            ASSERT_EQ(tables.claim_consent("P-7K2M-9XQ4-RT3A")->id, 2);
            ASSERT_TRUE(tables.put_stamp({1, "P-7K2M-9XQ4-RT3A", "2026-03-06T09:00:00Z", "1", "0.1.0", "", "", ""}));
            // The count is 1 because consent 1 names nobody and stays in the table.
            ASSERT_EQ(tables.erase_participant("P-7K2M-9XQ4-RT3A", {}, nullptr)->consents, 1);
        }
        ASSERT_TRUE(tables.add_consent({"2026-03-07T09:00:00Z", "1", "", 0}));
        EXPECT_EQ(tables.consents().back().id, run == 0 ? 3 : 4) << "run " << run;
    }
}

// Only the consent for a child given since the tables opened (this run) is claimed, once:
// one left from an earlier run and one given for the device go to no child.
TEST_F(StoreSchema, AChildClaimsOnlyTheConsentGivenForItInThisRun) {
    {
        // This store lives in an inner block, so the first run ends at the closing brace, before
        // the file is opened again.
        auto store = open();
        auto& tables = *store->research_tables();
        ASSERT_TRUE(tables.add_consent({"2026-03-05T14:22:09Z", "1", "", 0, false}));
        EXPECT_FALSE(tables.claim_consent("P-AAAA-BBBB-CCCC")) << "the device's consent";
        ASSERT_TRUE(tables.add_consent({"2026-03-05T15:00:00Z", "1", "", 0, true}));
        ASSERT_TRUE(tables.waiting_consent());
    }
    auto store = open();
    auto& tables = *store->research_tables();
    EXPECT_FALSE(tables.waiting_consent()) << "the run that took it ended";
    EXPECT_FALSE(tables.claim_consent("P-AAAA-BBBB-CCCC"));
    ASSERT_TRUE(tables.add_consent({"2026-03-06T09:00:00Z", "1", "", 0, true}));
    const auto claimed = tables.claim_consent("P-DDDD-EEEE-FFFF");
    ASSERT_TRUE(claimed);
    // Ids 1 and 2 come from the first run, so the claimed consent is 3, although consent 2 was
    // also given for a child.
    EXPECT_EQ(claimed->id, 3);
    EXPECT_FALSE(tables.claim_consent("P-AAAA-BBBB-CCCC")) << "claimed once";
    const auto consents = tables.consents();
    ASSERT_EQ(consents.size(), 3u);
    EXPECT_EQ(consents[0].participant, "");
    EXPECT_EQ(consents[1].participant, "") << "kept, unclaimed";
    EXPECT_EQ(consents[2].participant, "P-DDDD-EEEE-FFFF");
    EXPECT_EQ(tables.latest_device_consent()->id, 1) << "a consent for a child is never the device's";
}

// After "erase all" the numbering goes on: an export made before cites numbers that no
// later event may take.
TEST_F(StoreSchema, EventNumbersGoOnAfterEverythingWasErased) {
    write_full_store();
    auto store = open();
    // Erases the research rows along with the preferences, as the count of 0 below confirms.
    store->delete_all();
    auto& tables = *store->research_tables();
    ASSERT_EQ(tables.event_count(), 0);
    engine::EventRow row;
    // No event is left to take the number from, yet last_play() must still answer 1, which makes
    // this play 2.
    row.play = tables.last_play() + 1;
    row.kind = "touch";
    ASSERT_TRUE(tables.append_events(std::span(&row, 1)));
    std::int64_t id = 0, play = 0;
    tables.for_each_event([&](const engine::EventRow& stored) {
        id = stored.id;
        play = stored.play;
    });
    EXPECT_EQ(id, 2) << "event 1 was given before the erasing";
    EXPECT_EQ(play, 2) << "play 1 was given before the erasing";
}

// The plays not yet closed are kept beside the events: a file from before the list fills it
// from its events, and later writes keep it (a closed play stays closed, an erased one goes).
TEST_F(StoreSchema, TheOpenPlaysFollowTheEventsFromAnOlderFileOn) {
    // Play 1 is closed by "completed" and play 4 by "left". Plays 2 and 3 have a start and no end,
    // so they are the open ones; the touch in play 3 changes nothing.
    run_sql(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
        "int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
        "CREATE TABLE events (id INTEGER PRIMARY KEY, play INTEGER NOT NULL, session INTEGER NOT NULL, "
        "game TEXT NOT NULL, kind TEXT NOT NULL, time_ms INTEGER NOT NULL, item TEXT NOT NULL, x REAL, y "
        "REAL);"
        "CREATE INDEX events_by_session ON events (session);"
        "INSERT INTO events VALUES (1, 1, 1, 'Cards', 'play_started', 0, '', NULL, NULL);"
        "INSERT INTO events VALUES (2, 1, 1, 'Cards', 'completed', 10, '', NULL, NULL);"
        "INSERT INTO events VALUES (3, 2, 1, 'Shapes', 'play_started', 20, '', NULL, NULL);"
        "INSERT INTO events VALUES (4, 3, 2, 'Cards', 'play_started', 30, '', NULL, NULL);"
        "INSERT INTO events VALUES (5, 3, 2, 'Cards', 'touch', 40, '', 1, 2);"
        "INSERT INTO events VALUES (6, 4, 2, 'Cards', 'play_started', 50, '', NULL, NULL);"
        "INSERT INTO events VALUES (7, 4, 2, 'Cards', 'left', 60, 'home', NULL, NULL);"
        "INSERT INTO events VALUES (8, 0, 0, 'Cards', 'touch', 70, '', 1, 2);");
    auto store = open();
    EXPECT_FALSE(moved_aside());
    auto& tables = *store->research_tables();
    EXPECT_EQ(tables.open_plays(), (std::vector<std::int64_t>{2, 3})) << "play 0 is outside any play";

    engine::EventRow row;
    row.play = 1;  // a late event of a completed play does not open it again
    row.session = 1;
    row.game = "Cards";
    row.kind = "touch";
    ASSERT_TRUE(tables.append_events(std::span(&row, 1)));
    // "left" closes play 2 and the start below opens play 5, which turns the list from 2, 3 into
    // 3, 5.
    row.play = 2;
    row.kind = "left";
    ASSERT_TRUE(tables.append_events(std::span(&row, 1)));
    row.play = 5;
    row.session = 3;
    row.kind = "play_started";
    ASSERT_TRUE(tables.append_events(std::span(&row, 1)));
    EXPECT_EQ(tables.open_plays(), (std::vector<std::int64_t>{3, 5}));

    // Closes the store before the raw SQL changes the file, so that the next opening has to work
    // from the changed events.
    store.reset();
    // Session 2 holds plays 3 and 4. Play 3 was still open and loses its events, so only 5 remains
    // in the list.
    run_sql("DELETE FROM events WHERE session = 2;");
    store = open();
    EXPECT_EQ(store->research_tables()->open_plays(), (std::vector<std::int64_t>{5})) << "an erased play goes";
}

// One change made to a good file. The name becomes the end of the test's name, where GoogleTest
// accepts only letters, digits and underscores.
struct ForeignCase {
    const char* name;
    const char* sql;
};

class StoreSchemaForeign : public StoreSchema, public ::testing::WithParamInterface<ForeignCase> {};

// The file is a full, valid store until the case's SQL runs, so the damage can come only from that
// change. The new store must not show the old name or event.
TEST_P(StoreSchemaForeign, OurTablesBesideForeignObjectsAreStillDamage) {
    write_full_store();
    run_sql(GetParam().sql);
    log.clear();
    auto store = open();
    EXPECT_TRUE(moved_aside());
    // Unlike the checks for an empty log, this one can fail with no line logged, so the message
    // tests for that before it takes the first.
    EXPECT_TRUE(log.contains("is damaged")) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_TRUE(store->snapshot().empty());
    EXPECT_EQ(store->research_tables()->event_count(), 0);
}

// Three cases add an object that does not belong; ChangedEventsTable keeps the known name with
// other columns, so comparing table names alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreSchemaForeign,
    ::testing::Values(ForeignCase{"ExtraTable", "CREATE TABLE scores (player TEXT, points INTEGER);"},
                      ForeignCase{"ExtraIndex", "CREATE INDEX by_game ON events (game);"},
                      ForeignCase{"ChangedEventsTable",
                                  "DROP INDEX events_by_session; DROP TABLE events;"
                                  "CREATE TABLE events (id INTEGER PRIMARY KEY, payload BLOB);"},
                      ForeignCase{"View", "CREATE VIEW everything AS SELECT * FROM prefs;"}),
    [](const ::testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

}  // namespace
