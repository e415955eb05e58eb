/*
 * Checks that opening a session record stamps it in the research tables through the installed
 * journal, and what remains when no journal is installed. Each test calls start_run() first, which
 * loads the Entry scene and steps once. counter() then fetches the recorder from the LevelChanger
 * object, and the results are read back through prefs() and the log.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "entry/LevelChanger.h"
#include "platform/services/Log.h"
#include "platform/store/ResearchTables.h"
#include "records/RecordJournal.h"
#include "records/StoreData.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// The recorders reach research (stamps, event log) only through the journal research
// installs: with it a new record is stamped, without it nothing is lost unseen.
struct RecordJournalTest : ::testing::Test {
    TestWorld world;

    records::StoreData& counter() { return *world.get<entry::LevelChanger>("LevelChanger").storeData; }
    void start_run() {
        world.load("Entry");
        world.step();
    }
    bool logged(const std::string& part) {
        const auto& lines = world.log().lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
};

TEST_F(RecordJournalTest, ARecordOpenedThroughTheInstalledJournalIsStamped) {
    start_run();
    counter().SessionCountPlus();
    counter().SamePlayerSessionCountPlus();
    const auto first = world.prefs().research_tables()->stamp(1);
    const auto second = world.prefs().research_tables()->stamp(2);
    ASSERT_TRUE(first && second);
    // Two empty participants would also compare equal, so the first must be non-empty for the next
    // comparison to mean anything.
    EXPECT_FALSE(first->participant.empty());
    EXPECT_EQ(second->participant, first->participant);
}

TEST_F(RecordJournalTest, WithoutAJournalARecordOpensAndTheMissingStampIsAProgrammingError) {
    start_run();
    records::install_journal(nullptr);
    // The expected error is announced before the call that raises it.
    world.expect_programming_errors(1);
    counter().SessionCountPlus();
    EXPECT_EQ(world.prefs().get_int("Session"), 1);
    EXPECT_FALSE(world.prefs().research_tables()->stamp(1));
    EXPECT_TRUE(logged("records: no journal installed to take a new child's record"));
}

}  // namespace
