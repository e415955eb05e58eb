/*
 * Drives the notice frame by frame against a test world whose saves are made to fail, first by a
 * size limit on the store and then by a keeper that refuses. Both tests look at what is drawn and
 * at how often the log line appears.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/SaveFailureNotice.h"
#include "platform/render/DrawList.h"
#include "platform/store/SqlitePrefsStore.h"
#include "support/TestWorld.h"

namespace {

bool shows_notice(const render::DrawList& list) {
    for (const auto& command : list.commands)
        if (command.kind == render::DrawCommand::Kind::Text && command.text == app::kNotSavingNotice)
            return true;
    return false;
}

TEST(SaveFailureNotice, AppearsOverTheSceneFromTheFirstFailedSaveOnAndIsLoggedOnce) {
    testing_support::TestWorld world;
    world.load("Entry");
    app::SaveFailureNotice notice;
    render::DrawList list;
    notice.build(world.engine(), {1280, 800}, list);
    EXPECT_TRUE(list.commands.empty()) << "nothing to say while every save goes through";

    // The limit exists on the SQLite store only; with another store behind prefs() this cast
    // throws and the test fails.
    dynamic_cast<engine::SqlitePrefsStore&>(world.prefs()).limit_growth_for_tests();
    // A value of 256 KiB is meant to outgrow the limit, so this save fails.
    world.prefs().set_string("PlayerInfo1", std::string(256 * 1024, 'x'));
    for (int frame = 0; frame < 3; ++frame) {
        list.clear();
        notice.build(world.engine(), {1280, 800}, list);
        EXPECT_TRUE(shows_notice(list)) << "frame " << frame;
    }
    ASSERT_FALSE(list.commands.empty());
    EXPECT_EQ(list.commands.front().rect.y, 0) << "a band across the top";
    EXPECT_EQ(list.commands.front().rect.w, 1280);
    EXPECT_EQ(
        world.log().count("notice: the results are not being saved; the adult sees the notice on screen"), 1);
}

// The browser's storage keeps the store's file; it may stop and come back.
TEST(SaveFailureNotice, FollowsTheKeeperOfTheFileAndIsLoggedEachTimeItAppears) {
    testing_support::TestWorld world;
    world.load("Entry");
    bool kept = true;
    world.prefs().set_keeper([&kept] { return kept; });
    app::SaveFailureNotice notice;
    const std::string line = "notice: the results are not being saved; the adult sees the notice on screen";
    // Saving stops at the second step, stays stopped at the third, returns and stops again. That
    // is three frames with the notice but two stops, hence two log lines.
    for (const bool keeping : {true, false, false, true, false}) {
        kept = keeping;
        render::DrawList list;
        notice.build(world.engine(), {1280, 800}, list);
        EXPECT_EQ(world.prefs().saving_failed(), !keeping);
        EXPECT_EQ(list.commands.empty(), keeping);
    }
    EXPECT_EQ(world.log().count(line), 2) << "once for each time saving stopped";
}

}  // namespace
