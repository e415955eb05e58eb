// The store reads its file when asked: what another connection wrote is seen (at once for
// a key not read yet, after forget_cached() for one read before), what a withdrawal on the
// store's own connection deleted is not answered from memory, and a read the file cannot
// give stops every later write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/ResearchTables.h"
#include "platform/store/SqliteScript.h"
#include "store/StoreTestSupport.h"

namespace engine {
namespace {

class PrefsStoreOnDemandTest : public StoreFixture, public ::testing::Test {
protected:
    void change_elsewhere(const std::string& sql) {
        std::string error;
        ASSERT_TRUE(run_sql_script(file(), sql, error)) << error;
    }
};

TEST_F(PrefsStoreOnDemandTest, AnotherConnectionsWritesAreReadAndForgetCachedDropsOldAnswers) {
    auto store = open_store();
    store->set_string("PlayerName1", "Ayşe");
    ASSERT_EQ(store->get_string("PlayerName1"), "Ayşe");
    // A job on a connection of its own changes one key the game read and adds two.
    change_elsewhere(
        "UPDATE prefs SET text_value = 'Elif' WHERE key = 'PlayerName1';"
        "INSERT INTO prefs VALUES ('PlayerName2', 1, NULL, 'Can'), ('Session', 0, 2, NULL);");
    EXPECT_EQ(store->get_string("PlayerName2"), "Can") << "a key never read is read from the file";
    EXPECT_EQ(store->get_int("Session"), 2);
    store->forget_cached();
    EXPECT_EQ(store->get_string("PlayerName1"), "Elif");
    std::vector<std::string> names;
    store->visit_keys_with_prefix("PlayerName", [&](std::string_view key) { names.emplace_back(key); });
    EXPECT_EQ(names, (std::vector<std::string>{"PlayerName1", "PlayerName2"}));
    EXPECT_EQ(store->snapshot().size(), 3u);
    EXPECT_FALSE(store->saving_failed());
}

TEST_F(PrefsStoreOnDemandTest, AWithdrawalLeavesNoDeletedKeyReadableAndNamesOnlyTheKeysItDeleted) {
    auto store = open_store();
    store->set_string("PlayerName1", "Ayşe");
    store->set_int("True1", 4);
    store->set_string("PlayerName2", "Can");
    ASSERT_EQ(store->get_string("PlayerName1"), "Ayşe");
    ASSERT_FALSE(store->has_key("Wrong1"));
    std::vector<std::string> written;
    store->set_write_observer([&](std::string_view key) { written.emplace_back(key); });
    ASSERT_TRUE(store->research_tables()->erase_participant("P-AAAA-BBBB-CCCC",
                                                            {"PlayerName1", "True1", "Wrong1"}, nullptr));
    EXPECT_EQ(written, (std::vector<std::string>{"PlayerName1", "True1"})) << "Wrong1 was never stored";
    EXPECT_EQ(store->get_string("PlayerName1"), "");
    EXPECT_FALSE(store->has_key("True1"));
    EXPECT_EQ(store->get_string("PlayerName2"), "Can");
}

// A report of every record holds every key for its walk: what it reads meanwhile is what
// the file holds, with this store's writes, and afterwards reads go to the file again.
TEST_F(PrefsStoreOnDemandTest, KeysHeldForAWalkFollowEveryWriteAndAreLetGo) {
    auto store = open_store();
    store->set_string("PlayerName1", "Ayşe");
    store->set_int("True1", 4);
    {
        const auto held = store->hold_every_key();
        const auto inner = store->hold_every_key();
        store->set_string("PlayerName2", "Can");
        store->delete_key("True1");
        EXPECT_EQ(store->get_string("PlayerName1"), "Ayşe");
        EXPECT_EQ(store->get_string("PlayerName2"), "Can");
        EXPECT_FALSE(store->has_key("True1"));
        std::vector<std::string> names;
        store->visit_keys_with_prefix("PlayerName", [&](std::string_view key) { names.emplace_back(key); });
        EXPECT_EQ(names, (std::vector<std::string>{"PlayerName1", "PlayerName2"}));
        change_elsewhere("UPDATE prefs SET text_value = 'Elif' WHERE key = 'PlayerName1'");
        store->forget_cached();
        EXPECT_EQ(store->get_string("PlayerName1"), "Elif") << "a job's change is read once told";
    }
    change_elsewhere("INSERT INTO prefs VALUES ('PlayerName3', 1, NULL, 'Ece')");
    EXPECT_EQ(store->get_string("PlayerName3"), "Ece") << "nothing is held once the walk is over";
    EXPECT_EQ(store->snapshot().size(), 3u);
}

// A file that loses its pages while the game runs (a disk fault, something cutting the
// file): the first key it cannot read is logged, and nothing more is written, so that a
// "Session" read as 0 cannot number a record over an existing one.
TEST_F(PrefsStoreOnDemandTest, AReadTheFileCannotGiveStopsEveryLaterWrite) {
    // Far more keys than SQLite keeps pages of, so the first ones are read from the file.
    change_elsewhere(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
        "int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
        "INSERT INTO prefs SELECT printf('K%05d', i), 1, NULL, printf('%0200d', i) FROM n;");
    auto store = open_store();
    ASSERT_FALSE(store->saving_failed()) << (log.lines().empty() ? "" : log.lines().back());
    std::filesystem::resize_file(file(), 4096 * 4);
    EXPECT_EQ(store->get_string("K00001"), "");
    EXPECT_TRUE(store->saving_failed());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find("store: could not read K00001: "), std::string::npos)
        << log.lines().back();
    EXPECT_NE(log.lines().back().find("nothing more is saved in this run"), std::string::npos);
    std::vector<std::string> written;
    store->set_write_observer([&](std::string_view key) { written.emplace_back(key); });
    store->set_int("Session", 1);
    EXPECT_TRUE(written.empty()) << "the write was refused";
    store.reset();
    EXPECT_NE(log.lines().back().find("1 later writes of this run were not saved"), std::string::npos)
        << log.lines().back();
}

}  // namespace
}  // namespace engine
