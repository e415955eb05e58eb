/*
 * Checks how a store file keeps track of what has still to be sent: a revision for a record, a
 * watermark for events, a queue of withdrawals and a generation number. The tests write through a
 * PrefsStore and look at the outcome through SyncTables objects opened on the same file, so the
 * two sides share state only through that file. The store is opened before SyncTables, and enrol()
 * comes before the steps that dereference the current identity.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/ResearchTables.h"
#include "platform/store/SqlitePrefsStore.h"
#include "platform/store/SqliteScript.h"
#include "platform/store/StoreFingerprint.h"
#include "platform/store/SyncTables.h"
#include "research/SyncOutbox.h"
#include "store/StoreTestSupport.h"

namespace engine {
namespace {

// Two participants, so that a withdrawal of one can be told from a withdrawal of the other.
constexpr const char* kChild = "P-7K2M-9XQ4-RT3A";
constexpr const char* kOther = "P-AAAA-BBBB-CCCC";

// The fingerprint must be computed from the same file the identity is stored in. With any other
// value the store would look copied or moved, and moved_at_event would be set for the original
// too.
SyncIdentity identity(const std::filesystem::path& file) {
    SyncIdentity enrolled;
    enrolled.server = "http://127.0.0.1:9";
    enrolled.device_id = "D-TEST";
    enrolled.token = std::string(64, 'a');
    enrolled.study = "S-1";
    enrolled.site = "T-1";
    enrolled.fingerprint = store_fingerprint(file);
    return enrolled;
}

class SyncTablesTest : public StoreFixture, public ::testing::Test {
protected:
    // Opens the file anew on each call, so a value kept only in an earlier object's memory would
    // not be seen here.
    std::unique_ptr<SyncTables> sync_tables() {
        std::string problem;
        auto tables = SyncTables::open(file(), problem);
        EXPECT_TRUE(tables) << problem;
        return tables;
    }
    // A failed ASSERT returns from this helper only; the test records the failure and goes on.
    void enrol() { ASSERT_TRUE(sync_tables()->enrol(identity(file()))); }
    // One record of a child, with a name that must never leave the device.
    void record(PrefsStore& store, int number, const std::string& participant) {
        // The stamp ties the record number to the participant, and the keys carry that number as a
        // suffix: record 1 gets PlayerName1 and ShapesTrue1.
        ASSERT_TRUE(store.research_tables()->put_stamp({number, participant, "", "", "0.1.0", "", "", ""}));
        store.set_string("PlayerName" + std::to_string(number), "Zeynep");
        store.set_int("ShapesTrue" + std::to_string(number), 2);
    }
    std::vector<research::OutgoingRecord> unsent() { return research::unsent_records(*sync_tables()); }
};

TEST_F(SyncTablesTest, EachWriteOfARecordsKeyRaisesItsRevisionAndTheNameNeverLeaves) {
    auto store = open_store();
    record(*store, 1, kChild);
    auto first = unsent();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].participant, kChild);
    // The whole object is compared, so any further key fails the test. ShapesTrue1 has lost its
    // record number, and PlayerName1 is not there at all.
    EXPECT_EQ(first[0].keys.dump(), R"({"ShapesTrue":2})");

    SyncAcknowledgement ack;
    // Acknowledgements are per record number and name the revision that was sent, so a write made
    // after sending stays unsent.
    ack.records[1] = first[0].revision;
    auto tables = sync_tables();
    // This test does not enrol, so value_or falls back to a blank identity instead of
    // dereferencing an empty optional.
    ASSERT_TRUE(tables->acknowledge(tables->current_identity().value_or(SyncIdentity{}), ack, "now"));
    EXPECT_TRUE(unsent().empty()) << "acknowledged at its revision";

    // A change, a delete, an import: each is a new revision, above the acknowledged one.
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { store->set_int("ShapesTrue1", 3); }, [&] { store->delete_key("ShapesTrue1"); },
             [&] {
                 ASSERT_TRUE(store->import({{"ShapesWrong1", 1}}));
             }}) {
        change();
        const auto again = unsent();
        // The record must come back after the delete as well, when ShapesTrue1 is gone: what is
        // tracked is the record, not the key.
        ASSERT_EQ(again.size(), 1u);
        EXPECT_GT(again[0].revision, ack.records[1]);
        // Acknowledging the new revision makes the next pass start from a sent record. Without it
        // the size check would pass on what the previous change left unsent.
        ack.records[1] = again[0].revision;
        ASSERT_TRUE(tables->acknowledge(SyncIdentity{}, ack, "now"));
    }
}

TEST_F(SyncTablesTest, AWriteThatFailsLeavesTheRevisionAsItWas) {
    auto store = open_store();
    record(*store, 1, kChild);
    const auto before = unsent();
    ASSERT_EQ(before.size(), 1u);
    // The limit belongs to the SQLite store alone. The cast is to a reference, so a store of
    // another type throws here instead of continuing without a limit.
    dynamic_cast<SqlitePrefsStore&>(*store).limit_growth_for_tests();
    // The suffix 1 makes this a key of record 1, so a successful write would raise the revision
    // compared below. The long text is there to need more room than the limit allows.
    store->set_string("PlayerInfo1", std::string(200000, 'x'));
    // Without proof that the write failed, an unchanged revision would say nothing about rollback.
    ASSERT_TRUE(store->saving_failed());
    const auto after = unsent();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].revision, before[0].revision) << "the trigger's change went with the failed write";
}

// The schema before sync: keys and stamps only.
constexpr const char* kOlderStore = R"sql(
CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), int_value INTEGER, text_value TEXT) WITHOUT ROWID;
CREATE TABLE events (id INTEGER PRIMARY KEY, play INTEGER NOT NULL, session INTEGER NOT NULL, game TEXT NOT NULL, kind TEXT NOT NULL, time_ms INTEGER NOT NULL, item TEXT NOT NULL, x REAL, y REAL, wall_time TEXT);
CREATE INDEX events_by_session ON events (session);
CREATE TABLE record_stamps (session INTEGER PRIMARY KEY, participant TEXT NOT NULL, consent_time TEXT NOT NULL, consent_version TEXT NOT NULL, app_version TEXT NOT NULL, consent_participant TEXT NOT NULL DEFAULT '');
CREATE TABLE consents (id INTEGER PRIMARY KEY, accepted_at TEXT NOT NULL, text_version TEXT NOT NULL, participant TEXT NOT NULL DEFAULT '', for_child INTEGER NOT NULL DEFAULT 0);
INSERT INTO prefs VALUES ('Session', 0, 2, NULL), ('PlayerName1', 1, NULL, 'Elif'), ('ShapesTrue1', 0, 4, NULL),
  ('PlayerName2', 1, NULL, 'Deniz'), ('360Wrong2', 0, 1, NULL);
INSERT INTO record_stamps VALUES (1, 'P-AAAA-BBBB-CCCC', '', '', '0.1.0', ''), (2, 'P-DDDD-EEEE-FFFF', '', '', '0.1.0', '');
INSERT INTO events VALUES (1, 1, 1, 'Shapes', 'play_started', 0, '', NULL, NULL, NULL), (2, 1, 2, 'Cards', 'right', 5, 'x', NULL, NULL, NULL);
)sql";

TEST_F(SyncTablesTest, AFileFromBeforeSyncOpensWithEveryRecordAndEventWaitingToBeSent) {
    std::string error;
    // The script has to run before the store is first opened, so that opening meets a file that
    // already has the old tables.
    ASSERT_TRUE(run_sql_script(file(), kOlderStore, error)) << error;
    { auto store = open_store(); }
    enrol();
    const auto records = unsent();
    ASSERT_EQ(records.size(), 2u);
    // The script also gave record 1 the name 'Elif', which must not appear here.
    EXPECT_EQ(records[0].keys.dump(), R"({"ShapesTrue":4})");
    // Only the number at the end is the record's: 360Wrong2 is key 360Wrong of record 2, and the
    // leading digits stay.
    EXPECT_EQ(records[1].keys.dump(), R"({"360Wrong":1})");
    auto tables = sync_tables();
    const auto batch = tables->event_batch(*tables->current_identity(), 2000);
    // A batch covers the event ids above `after` up to and including `through`, so 0 and 2 take in
    // events 1 and 2, the two rows of the script.
    EXPECT_EQ(batch.after, 0);
    EXPECT_EQ(batch.through, 2);
    EXPECT_EQ(batch.rows.size(), 2u);
}

// The generation only rises, also in a file from before it; an older copy put back keeps
// what it knows acknowledged and numbers above the server's from then on, and a second
// refusal does not move the point its identity ends at.
TEST_F(SyncTablesTest, TheGenerationRisesAndAnOlderCopyEndsItsIdentityAtWhatItKnowsAcknowledged) {
    std::string error;
    ASSERT_TRUE(run_sql_script(file(), kOlderStore, error)) << error;
    { auto store = open_store(); }
    enrol();
    auto tables = sync_tables();
    EXPECT_EQ(tables->next_generation(), 1);
    EXPECT_EQ(sync_tables()->next_generation(), 2) << "kept in the store, not in the object";
    SyncAcknowledgement ack;
    // Acknowledges only the first of the two events, which fixes the point the identity has to end
    // at below.
    ack.event_watermark = 1;
    ASSERT_TRUE(tables->acknowledge(*tables->current_identity(), ack, "2027-01-03T06:00:00Z"));

    // The four numbers are the server's highest event, play, consent and generation, in that
    // order, as the checks at the end read them back.
    ASSERT_TRUE(tables->note_restored(*tables->current_identity(), 40, 7, 3, 9));
    // Moves the watermark on to 2, so that a second refusal that noted the point again would give
    // 2 instead of 1.
    ack.event_watermark = 2;
    ASSERT_TRUE(tables->acknowledge(*tables->current_identity(), ack, "2027-01-03T06:00:01Z"));
    // Each number is lower than in the first call, and none of them may pull the stored one down:
    // 40, 7 and 3 stay.
    ASSERT_TRUE(tables->note_restored(*tables->current_identity(), 30, 5, 2, 8));

    EXPECT_EQ(tables->current_identity()->moved_at_event, 1);
    EXPECT_EQ(tables->last_given("event"), 40);
    EXPECT_EQ(tables->last_given("play"), 7);
    EXPECT_EQ(tables->last_given("consent"), 3);
    // The file itself had only handed out 1 and 2; the 9 from the first refusal lifts the next one
    // to 10.
    EXPECT_EQ(tables->next_generation(), 10) << "above the highest the server has seen";
}

TEST_F(SyncTablesTest, ACopiedOrMovedStoreHasAnotherFingerprintAndNotesWhereItsOwnNumbersBegin) {
    {
        auto store = open_store();
        // The rows carry no ids of their own; the store numbers them 1 to 3.
        ASSERT_TRUE(store->research_tables()->append_events(std::vector<EventRow>(3, EventRow{})));
    }
    enrol();
    const StoreFingerprint here = store_fingerprint(file());
    EXPECT_EQ(store_fingerprint(file()), here);
    const auto copy = dir.file("copy.db");
    // Copied after enrolling, so the copy holds the identity together with the original's
    // fingerprint, which no longer fits its own file.
    std::filesystem::copy_file(file(), copy);
    EXPECT_NE(store_fingerprint(copy), here) << "another inode";
    // Stands in for the machine's id while the fingerprint is taken. It must be unset before the
    // original is opened again, or that file would seem to have moved; the check in between is an
    // EXPECT, which does not return early.
    setenv("OYUNLAB_MACHINE_ID", "another-machine", 1);
    EXPECT_NE(store_fingerprint(file()), here) << "another machine";
    unsetenv("OYUNLAB_MACHINE_ID");

    {
        // The move has to be noted on opening, before the append: events 1 to 3 came with the
        // copy, and the two rows added here become 4 and 5. Noting it later, when SyncTables
        // opens, would give 5.
        auto store = PrefsStore::open(copy, log);
        ASSERT_TRUE(store->research_tables()->append_events(std::vector<EventRow>(2, EventRow{})));
    }
    std::string problem;
    auto copied = SyncTables::open(copy, problem);
    ASSERT_TRUE(copied) << problem;
    EXPECT_EQ(copied->current_identity()->moved_at_event, 3) << "noted before the copy's own events 4 and 5";
    EXPECT_FALSE(sync_tables()->current_identity()->moved_at_event) << "the original is not a copy";
}

TEST_F(SyncTablesTest, WithdrawalAndEraseAllOfAnEnrolledDeviceQueueTheWithdrawalsAndKeepTheNumbers) {
    auto store = open_store();
    record(*store, 1, kChild);
    record(*store, 2, kOther);
    ASSERT_TRUE(store->research_tables()->append_events(std::vector<EventRow>(4, EventRow{})));
    // An empty optional means that the erase failed. It has to succeed here, so that the empty
    // queue below is due to the missing enrolment.
    EXPECT_FALSE(store->research_tables()->erase_participant(kChild, {}, nullptr) == std::nullopt);
    EXPECT_TRUE(sync_tables()->outgoing_withdrawals().empty()) << "not enrolled: nothing to tell anyone";

    enrol();
    // Stamps record 1 for the child again, so that the second erase, now on an enrolled device,
    // has something to withdraw.
    ASSERT_TRUE(store->research_tables()->put_stamp({1, kChild, "", "", "0.1.0", "", "", ""}));
    ASSERT_TRUE(store->research_tables()->erase_participant(kChild, {}, nullptr));
    // The other child is still in the store, so erasing everything must queue that withdrawal as
    // well, and must keep the one already queued.
    store->delete_all();
    const auto queued = sync_tables()->outgoing_withdrawals();
    ASSERT_EQ(queued.size(), 2u);
    // The second element of a queued entry is the participant; entries come in the order they were
    // queued.
    EXPECT_EQ(std::get<1>(queued[0]), kChild);
    EXPECT_EQ(std::get<1>(queued[1]), kOther);

    EXPECT_EQ(sync_tables()->last_given("event"), 4);
    ASSERT_TRUE(store->research_tables()->append_events(std::vector<EventRow>(1, EventRow{})));
    int number = 0;
    // Each row overwrites the number, so it ends as the id of the last row visited.
    store->research_tables()->for_each_event([&](const EventRow& row) { number = static_cast<int>(row.id); });
    EXPECT_EQ(number, 5) << "an erase of everything gives no number again";
    EXPECT_TRUE(sync_tables()->current_identity()) << "the enrolment outlives the erase";
}

}  // namespace
}  // namespace engine
