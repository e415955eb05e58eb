/*
 * Pins down how a PrefsStore keeps keys with integer or text values: what reads give, what a
 * reopened file holds, and what happens when a write cannot be saved. Where the saved state
 * matters, a test closes the store by leaving a block or by reset() and opens the same file again,
 * so that memory cannot stand in for the file. After a failed write, later ones are refused for
 * the rest of the run and memory has to go on matching the file; a keeper that cannot keep the
 * file refuses writes only for as long as that lasts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/ResearchTables.h"
#include "platform/store/SqlitePrefsStore.h"
#include "store/StoreTestSupport.h"

namespace engine {
namespace {

class PrefsStoreTest : public StoreFixture, public ::testing::Test {};

// A key answers both typed reads, so each row gives both results: the read that does not fit the
// stored type gives 0 or empty text, and only has_key tells a stored 0 or empty text from an
// absent key.
struct ReadCase {
    const char* name;
    std::function<void(PrefsStore&)> write;
    std::int32_t expected_int;
    std::string expected_text;
    bool expected_present;
};

class PrefsStoreReadTest : public StoreFixture, public ::testing::TestWithParam<ReadCase> {};

void expect_reads(const PrefsStore& store, const ReadCase& c) {
    EXPECT_EQ(store.get_int("K"), c.expected_int);
    EXPECT_EQ(store.get_string("K"), c.expected_text);
    EXPECT_EQ(store.has_key("K"), c.expected_present);
}

TEST_P(PrefsStoreReadTest, ReadsFollowTheLastWrittenTypeBeforeAndAfterReopen) {
    const ReadCase& c = GetParam();
    {
        // Lives only in this block, so the second round of reads has to be answered from the file
        // and not from this store's memory.
        auto store = open_store();
        c.write(*store);
        expect_reads(*store, c);
    }
    auto reopened = open_store();
    expect_reads(*reopened, c);
    EXPECT_EQ(reopened->failed_writes(), 0);
}

// DigitsTextIsNoInteger expects 0 and not 42 from the integer read: stored text is not converted
// to a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsStoreReadTest,
    ::testing::Values(
        ReadCase{"Absent", [](PrefsStore&) {}, 0, "", false},
        ReadCase{"Integer", [](PrefsStore& s) { s.set_int("K", 3); }, 3, "", true},
        ReadCase{"IntegerLimits", [](PrefsStore& s) { s.set_int("K", INT32_MIN); }, INT32_MIN, "", true},
        ReadCase{"Text", [](PrefsStore& s) { s.set_string("K", "done"); }, 0, "done", true},
        ReadCase{"DigitsTextIsNoInteger", [](PrefsStore& s) { s.set_string("K", "42"); }, 0, "42", true},
        ReadCase{"EmptyTextIsPresent", [](PrefsStore& s) { s.set_string("K", ""); }, 0, "", true},
        ReadCase{"ZeroIsPresent", [](PrefsStore& s) { s.set_int("K", 0); }, 0, "", true},
        ReadCase{"TextReplacesInteger",
                 [](PrefsStore& s) {
                     // The second write has to replace the type as well as the value: the integer
                     // 5 must not stay readable beside the text.
                     s.set_int("K", 5);
                     s.set_string("K", "Kız");
                 },
                 0, "Kız", true},
        ReadCase{"IntegerReplacesText",
                 [](PrefsStore& s) {
                     s.set_string("K", "Erkek");
                     s.set_int("K", INT32_MAX);
                 },
                 INT32_MAX, "", true},
        ReadCase{"DeletedKeyReadsAsAbsent",
                 [](PrefsStore& s) {
                     s.set_int("K", 9);
                     s.delete_key("K");
                 },
                 0, "", false},
        ReadCase{"DeleteAllRemovesKey",
                 [](PrefsStore& s) {
                     s.set_string("K", "x");
                     s.delete_all();
                 },
                 0, "", false}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTest, DeleteKeyRemovesOnlyThatKeyAndToleratesAbsentKeys) {
    {
        auto store = open_store();
        store->set_int("ShapesBitti", 1);
        store->set_string("CardBitti", "done");
        store->delete_key("ShapesBitti");
        store->delete_key("NeverWritten");
        EXPECT_FALSE(store->has_key("ShapesBitti"));
        EXPECT_EQ(store->get_string("CardBitti"), "done");
    }
    auto reopened = open_store();
    EXPECT_EQ(reopened->snapshot(), (PrefsStore::Snapshot{{"CardBitti", "done"}}));
}

TEST_F(PrefsStoreTest, DeleteAllEmptiesTheFileAndTheStoreStaysUsable) {
    {
        auto store = open_store();
        for (int i = 0; i < 50; ++i) store->set_int("PlayTime" + std::to_string(i), i);
        store->delete_all();
        EXPECT_TRUE(store->snapshot().empty());
        store->set_int("Session", 1);
    }
    auto reopened = open_store();
    EXPECT_EQ(reopened->snapshot(), (PrefsStore::Snapshot{{"Session", 1}}));
}

TEST_F(PrefsStoreTest, KeysAndValuesAreStoredByteForByte) {
    const std::string tricky = "'; DROP TABLE prefs; --";
    // The length is given because a string built from the literal alone would stop at the NUL and
    // hold just the first letter.
    const std::string with_nul("a\0b", 3);
    const PrefsStore::Snapshot expected{{"PlayerName3", "Çağrı Öztürk"},
                                        {tricky, tricky},
                                        {with_nul, with_nul},
                                        {"", "empty key"},
                                        {"Guide", 2},
                                        {"quote\"key", "line\nbreak, comma"}};
    {
        auto store = open_store();
        for (const auto& [key, value] : expected) {
            if (const auto* number = std::get_if<std::int32_t>(&value)) {
                store->set_int(key, *number);
            } else {
                store->set_string(key, std::get<std::string>(value));
            }
        }
    }
    auto reopened = open_store();
    EXPECT_EQ(reopened->snapshot(), expected);
    EXPECT_FALSE(log.contains("store:")) << "no problem should have been logged";
}

TEST_F(PrefsStoreTest, ObserverHearsEachCommittedWrite) {
    auto store = open_store();
    std::vector<std::string> heard;
    store->set_write_observer([&](std::string_view key) { heard.emplace_back(key); });
    store->set_int("Session", 1);
    store->set_string("PlayerName1", "Ali");
    store->delete_key("Session");
    store->delete_all();
    ASSERT_TRUE(store->import({{"A", 1}, {"B", "b"}}));
    // The erase is reported once as * and not key by key, though PlayerName1 was still stored.
    // Deleting Session is heard under its key just as setting it was, and the import is heard once
    // for each key it wrote.
    EXPECT_EQ(heard, (std::vector<std::string>{"Session", "PlayerName1", "Session", "*", "A", "B"}));
}

// A writer that spells a key of its own is named in the log, once; its value is kept all
// the same, so a file holding keys of another version keeps working.
TEST_F(PrefsStoreTest, AWriteOfAKeyTheCheckDoesNotKnowIsKeptAndNamedInTheLogOnce) {
    auto store = open_store();
    store->set_key_check([](std::string_view key) { return key == "Session"; });
    store->set_int("Session", 1);
    store->set_int("CardsExtra1", 2);
    store->set_string("CardsExtra1", "iki");
    EXPECT_FALSE(log.contains("\"Session\""));
    std::size_t named = 0;
    // Each matching line adds 1. CardsExtra1 is written twice, as an integer and then as text, so
    // a report for each write would give 2.
    for (const std::string& line : log.lines())
        named += line.find("\"CardsExtra1\" is in no key table") != std::string::npos;
    EXPECT_EQ(named, 1u) << "named once, not at every write";
    EXPECT_EQ(store->get_string("CardsExtra1"), "iki");
    store.reset();
    EXPECT_EQ(open_store()->get_string("CardsExtra1"), "iki") << "kept in the file too";
}

TEST_F(PrefsStoreTest, FailingWriteLeavesMemoryAsTheFileAndRefusesLaterWrites) {
    // Large enough to pass the growth limit set below, so the write fails as on a full disk
    // without one having to be filled.
    const std::string big(256 * 1024, 'x');
    {
        auto store = open_store();
        store->set_int("Session", 4);
        auto* sqlite_store = dynamic_cast<SqlitePrefsStore*>(store.get());
        ASSERT_NE(sqlite_store, nullptr);
        sqlite_store->limit_growth_for_tests();
        int observed = 0;
        store->set_write_observer([&](std::string_view) { ++observed; });

        EXPECT_FALSE(store->saving_failed());

        store->set_string("PlayerInfo4", big);
        // Small enough to fit, but after a failure nothing more is tried.
        store->set_int("Session", 5);
        store->delete_key("Session");

        // Had memory taken the refused 5 or the delete, this run would read something other than
        // what the next run finds in the file.
        EXPECT_EQ(store->snapshot(), (PrefsStore::Snapshot{{"Session", 4}}));
        EXPECT_TRUE(store->saving_failed());
        // One write was tried and failed. The set and the delete of Session after it were refused
        // without being tried, so they are not counted here but in the 2 later writes that the log
        // names once the store has closed.
        EXPECT_EQ(store->failed_writes(), 1);
        EXPECT_EQ(observed, 0) << "a write that was not committed must not be reported as one";
        EXPECT_EQ(log.count("store: could not save PlayerInfo4: database or disk is full; "
                            "it was not saved, and nothing more is saved in this run"),
                  1);
    }
    EXPECT_TRUE(log.contains("store: 2 later writes of this run were not saved, after the first failed one"));
    auto reopened = open_store();
    EXPECT_EQ(reopened->snapshot(), (PrefsStore::Snapshot{{"Session", 4}}));
}

TEST_F(PrefsStoreTest, ImportWritesAllGivenKeysAndKeepsOthers) {
    {
        auto store = open_store();
        store->set_int("Session", 2);
        store->set_string("Guide", "old");
        ASSERT_TRUE(store->import({{"Guide", 1}, {"PlayerName2", "Ayşe"}}));
    }
    auto reopened = open_store();
    EXPECT_EQ(reopened->snapshot(),
              (PrefsStore::Snapshot{{"Guide", 1}, {"PlayerName2", "Ayşe"}, {"Session", 2}}));
}

TEST_F(PrefsStoreTest, FailedImportChangesNothingInMemoryOrOnDisk) {
    const PrefsStore::Snapshot before{{"A", 1}, {"Session", 7}};
    {
        auto store = open_store();
        for (const auto& [key, value] : before) store->set_int(key, std::get<std::int32_t>(value));
        // Cast to a reference, this throws if the store is not the SQLite one, so no null check is
        // needed.
        dynamic_cast<SqlitePrefsStore&>(*store).limit_growth_for_tests();

        // "A" is written first and fits; the large text then fails the transaction.
        const bool imported = store->import({{"A", 99}, {"B", std::string(256 * 1024, 'y')}, {"C", 3}});

        EXPECT_FALSE(imported);
        // A has to read 1 and not 99: it was written inside the transaction before B failed, and
        // undoing the transaction must reach memory as well as the file.
        EXPECT_EQ(store->snapshot(), before);
        // The three keys count as one failed write, since they stand or fall together.
        EXPECT_EQ(store->failed_writes(), 1);
        EXPECT_TRUE(
            log.contains("store: could not import 3 keys: database or disk is full; it was not saved"));
        store->set_int("Session", 8);  // refused: the store said it failed
        EXPECT_EQ(store->get_int("Session"), 7);
        EXPECT_TRUE(store->saving_failed());
    }
    auto reopened = open_store();
    EXPECT_EQ(reopened->snapshot(), before);
}

TEST_F(PrefsStoreTest, UnusableLocationFallsBackToMemoryAndSaysSo) {
    // A plain file stands where the path needs a folder, so prefs.db can be neither opened nor
    // created beneath it, whatever rights the user has.
    write_bytes(dir.file("not-a-folder"), "plain file");
    const auto file = dir.file("not-a-folder") / "prefs.db";

    auto store = PrefsStore::open(file, log);

    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("store: could not open " + file.string()), std::string::npos);
    EXPECT_NE(log.lines()[0].find("working in memory, nothing will be saved this run"), std::string::npos);
    store->set_string("PlayerName1", "Ece");
    EXPECT_EQ(store->get_string("PlayerName1"), "Ece");
    // No write failed, since memory took it, yet saving_failed is true. A caller that looked at
    // failed_writes alone would miss that nothing is kept.
    EXPECT_EQ(store->failed_writes(), 0);
    EXPECT_TRUE(store->saving_failed()) << "a store in memory keeps nothing";
    EXPECT_EQ(read_bytes(dir.file("not-a-folder")), "plain file");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The browser's file is a copy in memory kept by the page: while the page cannot keep it,
// nothing is taken (a key taken then could land in a record never opened), and once the
// page keeps it again, writes go on and nothing before was lost.
TEST_F(PrefsStoreTest, TakesNothingWhileItsKeeperCannotKeepTheFileAndGoesOnOnceItCan) {
    auto store = open_store();
    store->set_string("PlayerName1", "Ayşe");
    bool kept = false;
    // The lambda refers to the local flag, so setting kept later changes the keeper's answer
    // without a new call here. The flag must outlast the store's use of it, and the store is
    // indeed reset before the test ends.
    store->set_keeper([&kept] { return kept; });
    EXPECT_TRUE(store->saving_failed());
    store->set_string("PlayerName1", "Berk");
    store->set_int("Session", 2);
    const EventRow event{0, 1, 1, "Cards", "right", 10, "s1_01", std::nullopt, std::nullopt, ""};
    // The refusal covers the research tables too and shows as a false result. The two set calls
    // above return nothing, so only the reads below can show that they were refused.
    EXPECT_FALSE(store->research_tables()->append_events(std::vector<EventRow>{event}));
    EXPECT_FALSE(store->research_tables()->add_consent({"2026-03-05T14:22:09Z", "1", "", 0}));
    EXPECT_EQ(store->get_string("PlayerName1"), "Ayşe");
    EXPECT_FALSE(store->has_key("Session"));

    kept = true;
    EXPECT_FALSE(store->saving_failed()) << "a refused write is no failed write: saving goes on";
    store->set_int("Session", 2);
    EXPECT_TRUE(store->research_tables()->append_events(std::vector<EventRow>{event}));
    store.reset();
    auto reopened = open_store();
    EXPECT_EQ(reopened->get_string("PlayerName1"), "Ayşe");
    EXPECT_EQ(reopened->get_int("Session"), 2);
    // The same event was offered twice, and 1 is expected and not 2: a refused append is dropped,
    // not held back and written once the keeper can keep the file again. The refused consent is
    // gone in the same way.
    EXPECT_EQ(reopened->research_tables()->event_count(), 1);
    EXPECT_TRUE(reopened->research_tables()->consents().empty());
}

}  // namespace
}  // namespace engine
