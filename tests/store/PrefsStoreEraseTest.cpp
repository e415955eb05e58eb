/*
 * Checks that erasing the store removes the data from the bytes on disk and not just from the
 * tables. A fixture fills a store with recognisable names and a participant code, then searches
 * the raw bytes of the files beside it. One test erases with the store alone on its file; the
 * other holds a read transaction open on a second connection, so that the clean-up fails first and
 * succeeds once the reader is gone.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/store/ResearchTables.h"
#include "store/StoreTestSupport.h"

namespace engine {
namespace {

constexpr const char* kName = "Zeynep-Gizli";
constexpr const char* kParticipant = "P-7K2M-9XQ4-RT3A";

class PrefsStoreErase : public StoreFixture, public ::testing::Test {
protected:
    // Names written, rewritten and deleted one by one, so that old versions of their pages
    // sit in the write-ahead log and in free pages, and research rows naming a child.
    void fill(PrefsStore& store) {
        for (int n = 1; n <= 200; ++n) {
            store.set_string("PlayerName" + std::to_string(n), std::string(kName) + "-" + std::to_string(n));
            store.set_string("PlayerInfo" + std::to_string(n), std::string(kName) + " okulda");
        }
        for (int n = 1; n <= 50; ++n) store.delete_key("PlayerInfo" + std::to_string(n));
        ResearchTables& tables = *store.research_tables();
        ASSERT_TRUE(tables.add_consent({"2026-03-05T14:22:09Z", "1", "", 0, true}));
        ASSERT_TRUE(tables.claim_consent(kParticipant));
        ASSERT_TRUE(tables.put_stamp({1, kParticipant, "2026-03-05T14:22:09Z", "1", "0.1.0", kParticipant, "", ""}));
    }
    // Every file beside the store (the file, its log and index) that holds `needle`.
    std::string files_holding(const std::string& needle) const {
        std::string found;
        // The search reads raw bytes, not rows, so it also finds text in pages SQLite no longer
        // uses. An empty result means that no file holds it.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (read_bytes(entry.path()).find(needle) != std::string::npos)
                found += entry.path().filename().string() + " ";
        return found;
    }
};

TEST_F(PrefsStoreErase, LeavesNoByteOfTheErasedRowsInAnyFileWhileTheStoreIsStillOpen) {
    auto store = open_store();
    ASSERT_NO_FATAL_FAILURE(fill(*store));
    ASSERT_NE(files_holding(kName), "") << "the fixture must leave names in the files";

    store->delete_all();
    EXPECT_EQ(store->failed_writes(), 0) << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_EQ(files_holding(kName), "");
    EXPECT_EQ(files_holding(kParticipant), "");

    // The store goes on working, and opens cleanly again.
    store->set_int("Session", 1);
    store.reset();
    log.clear();
    auto reopened = open_store();
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    EXPECT_EQ(reopened->snapshot().size(), 1u);
    EXPECT_TRUE(reopened->research_tables()->consents().empty());
}

TEST_F(PrefsStoreErase, AReaderKeepingOldPagesAliveMakesTheEraseAFailedWriteThatSaysWhy) {
    auto store = open_store();
    ASSERT_NO_FATAL_FAILURE(fill(*store));
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &reader), SQLITE_OK);
    // BEGIN alone takes no snapshot; the SELECT does, and the open transaction keeps it until
    // COMMIT, so the write-ahead log cannot be fully reset meanwhile.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    store->delete_all();
    EXPECT_EQ(store->failed_writes(), 1);
    EXPECT_TRUE(log.contains("could not clear the erased rows out of the file")) << log.lines().back();
    EXPECT_TRUE(store->snapshot().empty()) << "the rows themselves are deleted";

    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    store->delete_all();
    // The count runs on over the store's life, so staying at 1 means that the second erase
    // succeeded. It also shows that this failure does not stop a later erase.
    EXPECT_EQ(store->failed_writes(), 1) << "erasing again clears what was left";
    EXPECT_EQ(files_holding(kName), "");
}

}  // namespace
}  // namespace engine
