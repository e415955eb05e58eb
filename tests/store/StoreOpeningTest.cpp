// The first open of a store file: its schema check and creation are one immediate
// transaction, and a failure carries SQLite's own message.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <thread>

#include "platform/store/SqlitePrefsStore.h"
#include "store/StoreTestSupport.h"

namespace engine {
namespace {

class StoreOpening : public StoreFixture, public ::testing::Test {};

// Races two opens on a file that does not exist yet. Whichever thread creates the schema, the
// other must accept it and also end up with a usable store.
TEST_F(StoreOpening, TwoOpensOfANewFileAtOnceBothGetOneSchema) {
    SqlitePrefsStore::OpenResult first, second;
    // Each thread gets its own log, so the two do not share one while running.
    Log other_log;
    std::thread one([&] { first = SqlitePrefsStore::open_file(file(), log); });
    std::thread two([&] { second = SqlitePrefsStore::open_file(file(), other_log); });
    // Both results are written by the threads, so they may be read only after the joins.
    one.join();
    two.join();

    ASSERT_TRUE(first.store) << first.problem;
    ASSERT_TRUE(second.store) << second.problem;
    first.store->set_int("Session", 1);
    second.store.reset();
    first.store.reset();
    auto reopened = open_store();
    EXPECT_EQ(reopened->get_int("Session"), 1);
    EXPECT_FALSE(reopened->saving_failed());
}

TEST_F(StoreOpening, AFileHeldByAnotherWriterIsReportedWithSqlitesOwnMessage) {
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
    // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first access. The
    // open below therefore meets a lock that is already held.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto opened = SqlitePrefsStore::open_file(file(), log);

    EXPECT_EQ(opened.store, nullptr);
    EXPECT_EQ(opened.status, SqlitePrefsStore::OpenStatus::unavailable);
    EXPECT_EQ(opened.problem, "database is locked");
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

TEST_F(StoreOpening, AReadOnlyOpenNeverCreatesAFileOrItsCompanions) {
    {
        auto store = open_store();
        store->set_string("PlayerName1", "Ali");
    }
    // With no file at the path, a read-only open has to report that and not create one.
    const auto missing =
        SqlitePrefsStore::open_file(dir.file("none.db"), log, SqlitePrefsStore::Access::read_only);
    EXPECT_EQ(missing.status, SqlitePrefsStore::OpenStatus::missing);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.db")));

    auto opened = SqlitePrefsStore::open_file(file(), log, SqlitePrefsStore::Access::read_only);
    ASSERT_TRUE(opened.store) << opened.problem;
    EXPECT_EQ(opened.store->get_string("PlayerName1"), "Ali");
    // The write is refused: memory keeps "Ali" and saving_failed turns true.
    opened.store->set_string("PlayerName1", "Veli");
    EXPECT_EQ(opened.store->get_string("PlayerName1"), "Ali");
    EXPECT_TRUE(opened.store->saving_failed());
    // Closed first, so the checks below see what the read-only store leaves on disk.
    opened.store.reset();
    EXPECT_FALSE(std::filesystem::exists(file().string() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(file().string() + "-shm"));
    EXPECT_EQ(open_store()->get_string("PlayerName1"), "Ali");
}

}  // namespace
}  // namespace engine
