/*
 * Drives the session counters through the entry scenes and checks what each opened record leaves
 * in the preferences: its number, the registration copied from the record before, and the time
 * stamps written at quit. A counter takes its starting count from "Session" and from then on
 * relies on its own copy, so tests that need a given number set it before the scene loads. One
 * counter, reachable through obje, outlives scene changes; later ones belong to the scene that
 * made them, and which of the two opens a record decides whether it is stamped.
 */
#include <gtest/gtest.h>

#include "entry/LevelChanger.h"
#include "platform/store/SqlitePrefsStore.h"
#include "records/StoreData.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

struct SessionCounter : ::testing::Test {
    std::unique_ptr<TestWorld> world = std::make_unique<TestWorld>();

    engine::PrefsStore& prefs() { return world->prefs(); }
    /// The counter wired into this scene's scene changer (the one its buttons use).
    records::StoreData& scene_counter() { return *world->get<entry::LevelChanger>("LevelChanger").storeData; }
    /// Starts the application: the first scene is "Entry".
    void start_run() {
        world->load("Entry");
        world->step();
    }
    /// Quits and starts a new run on the same data folder, as a relaunch would.
    void quit() { world->engine().quit(); }
    // Opens a record first and then reads its number back from "Session", because the four
    // registration keys need that number. Setting "FirstScene" last means that the next load of
    // "Entry" passes on to "Entry 1".
    void register_child(const std::string& name) {
        scene_counter().SessionCountPlus();
        const int n = prefs().get_int("Session");
        prefs().set_string("PlayerName" + std::to_string(n), name);
        prefs().set_string("PlayerInfo" + std::to_string(n), "info");
        prefs().set_string("PlayerSex" + std::to_string(n), "Kız");
        prefs().set_string("PlayerAge" + std::to_string(n), "5");
        prefs().set_int("FirstScene", 1);
    }
};

TEST_F(SessionCounter, FirstRunOnAFreshDeviceOpensRecordOneWithTheGuideOfThatMoment) {
    start_run();
    EXPECT_EQ(records::StoreData::obje, &scene_counter());
    EXPECT_EQ(scene_counter().SessionCount, 0);
    scene_counter().SessionCountPlus();
    EXPECT_EQ(prefs().get_int("Session"), 1);
    EXPECT_EQ(prefs().get_int("SessionNumber1"), 1);
    // A read of 0 could also mean a missing key, so the key's presence is checked on its own.
    EXPECT_TRUE(prefs().has_key("GuideCount1"));
    EXPECT_EQ(prefs().get_int("GuideCount1"), 0);
    // Changed between the two openings, so record 2 shows that the guide value is taken when a
    // record is opened and not when the run starts.
    prefs().set_int("Guide", 2);
    scene_counter().SessionCountPlus();
    EXPECT_EQ(prefs().get_int("GuideCount2"), 2);
}

TEST_F(SessionCounter, SamePlayerCopiesTheRegistrationAndEmptyTextsForRecordOne) {
    start_run();
    // Record 1 has no record before it to copy from, yet its four keys must still be written, as
    // empty texts.
    scene_counter().SamePlayerSessionCountPlus();
    for (const char* key : {"PlayerName1", "PlayerInfo1", "PlayerSex1", "PlayerAge1"}) {
        EXPECT_TRUE(prefs().has_key(key)) << key;
        EXPECT_EQ(prefs().get_string(key), "") << key;
    }
    // Filled in after record 1 was opened, so the next call must read the registration from the
    // store at that moment.
    prefs().set_string("PlayerName1", "Ayşe");
    prefs().set_string("PlayerAge1", "7");
    scene_counter().SamePlayerSessionCountPlus();
    EXPECT_EQ(prefs().get_string("PlayerName2"), "Ayşe");
    EXPECT_EQ(prefs().get_string("PlayerAge2"), "7");
    EXPECT_EQ(prefs().get_int("SessionNumber2"), 2);
}

TEST_F(SessionCounter, ARegisteredChildPassesFromEntryToEntryOneOnEveryLoad) {
    prefs().set_int("FirstScene", 1);
    start_run();
    EXPECT_EQ(world->scene(), "Entry 1");
    // The second pass shows that the redirect isn't limited to the first load: the scene is
    // "Entry" for a moment and "Entry 1" one step later.
    world->engine().load_scene("Entry");
    EXPECT_TRUE(world->run_until_scene("Entry", 0.1));
    world->step();
    EXPECT_EQ(world->scene(), "Entry 1");
}

TEST_F(SessionCounter, LaterCountersLeaveTheirSceneButStillOpenRecordsFromTheirOwnCount) {
    prefs().set_int("FirstScene", 1);
    prefs().set_int("Session", 4);
    start_run();
    // Taken before the next step, so that it can be compared with the counter that "Entry 1"
    // brings along.
    records::StoreData* surviving = records::StoreData::obje;
    world->step();
    ASSERT_EQ(world->scene(), "Entry 1");
    // The scene changer still points at this counter although its object is gone from the scene,
    // and the calls below must work on it all the same.
    records::StoreData& local = scene_counter();
    EXPECT_NE(&local, surviving);
    EXPECT_TRUE(local.object().gone()) << "removed at the end of its first frame";
    EXPECT_FALSE(surviving->object().gone());

    // The local counter started from 4, so it opens 4 + 1 = 5; had it read the store again, the
    // result would be 10.
    prefs().set_int("Session", 9);  // someone else moved the counter on
    local.SamePlayerSessionCountPlus();
    EXPECT_EQ(prefs().get_int("Session"), 5) << "its own count plus one, not the store's";
}

TEST_F(SessionCounter, TwoRecordsOpenedFromEntryOneInOneRunStampOnlyTheSecond) {
    prefs().set_int("FirstScene", 1);
    prefs().set_int("Session", 1);
    start_run();
    world->step();
    // These two seconds pass before any record is opened, yet they count in the exit time, which
    // runs from the start of the surviving counter.
    world->run_for(2.0);
    // Starting from 1, the calls open records 2 and 3, and only the last of them may be stamped at
    // quit.
    scene_counter().SamePlayerSessionCountPlus();
    scene_counter().SamePlayerSessionCountPlus();
    // The total is 12.7 seconds and a few steps, which is stored as the whole number 12. The
    // margin of about 0.3 keeps those steps from reaching 13.
    world->run_for(10.7);
    quit();
    EXPECT_FALSE(prefs().has_key("ExitTime2"));
    EXPECT_FALSE(prefs().has_key("DayTime2"));
    // Seconds count from the surviving counter's first frame: 2 + 10.7 + a few frames.
    EXPECT_EQ(prefs().get_int("ExitTime3"), 12);
    EXPECT_EQ(prefs().get_string("DayTime3"), engine::default_date_time_text(world->clock().now()));
}

TEST_F(SessionCounter, AChildRegisteredOnTheFirstEntryOfTheRunIsNotStamped) {
    start_run();
    // The counter used here is the surviving one itself, as no second entry scene has been loaded.
    register_child("Can");
    world->run_for(3);
    quit();
    EXPECT_FALSE(prefs().has_key("ExitTime1"));
    EXPECT_FALSE(prefs().has_key("DayTime1"));
}

TEST_F(SessionCounter, ARunThatOpensNoRecordWritesNoStamp) {
    prefs().set_int("Session", 3);
    start_run();
    world->run_for(1);
    // "Session" is 3 from before the run, so a stamp based on that number alone would wrongly land
    // on record 3.
    quit();
    EXPECT_FALSE(prefs().has_key("ExitTime3"));
}

TEST_F(SessionCounter, ARegisteredChildThenALaterRecordThroughEntryOneStampsTheNewest) {
    start_run();
    register_child("Elif");
    world->engine().load_scene("Entry");  // back to the entry scene: it passes on to "Entry 1"
    EXPECT_TRUE(world->run_until_scene("Entry 1", 0.5));
    world->step();
    // This counter came with "Entry 1" and opens record 2, copying "Elif" from record 1.
    scene_counter().SamePlayerSessionCountPlus();
    world->run_for(1);
    quit();
    EXPECT_FALSE(prefs().has_key("ExitTime1"));
    EXPECT_TRUE(prefs().has_key("ExitTime2"));
    EXPECT_EQ(prefs().get_string("PlayerName2"), "Elif");
}

TEST_F(SessionCounter, AResetDuringTheRunIsNotNoticedBySurvivingCounter) {
    start_run();
    register_child("Ali");
    register_child("Veli");
    // Clears the store only: the counter in memory still stands at 2 after two registrations, so
    // its next record is 3.
    prefs().delete_all();
    scene_counter().SessionCountPlus();
    EXPECT_EQ(prefs().get_int("Session"), 3) << "the surviving counter continues from its old count";

    // A counter created after the reset starts from the store again.
    prefs().delete_all();
    // Has to follow the reset, which removed the flag that register_child had set; without it the
    // load would stay in "Entry".
    prefs().set_int("FirstScene", 1);
    world->engine().load_scene("Entry");
    EXPECT_TRUE(world->run_until_scene("Entry 1", 0.5));
    world->step();
    scene_counter().SamePlayerSessionCountPlus();
    // The new counter found no "Session" and began at 0, so its first record is 1.
    EXPECT_EQ(prefs().get_int("Session"), 1);
}

TEST_F(SessionCounter, OnlyRecordsWhoseTouchKeyClashesAreLogged) {
    // One below the clash, so that the next record is 3601, whose Cards key "TouchNumber3601" is
    // also the Throwing key of record 1.
    prefs().set_int("Session", 3600);
    start_run();
    scene_counter().SessionCountPlus();
    EXPECT_TRUE(world->log().contains(
        "session 3601 shares its Cards touch key with the Throwing touch key of record 1"));

    prefs().set_int("Session", 3699);
    // Loads the scene again so that a new counter picks up 3699; the earlier one would go on from
    // 3601.
    start_run();
    scene_counter().SessionCountPlus();
    scene_counter().SessionCountPlus();
    EXPECT_FALSE(world->log().contains("session 3700")) << "3700 is 360 and 0: no record shares its key";
}

TEST_F(SessionCounter, AClockSetBackAnHourMidRunKeepsTheExitTimeAndStampsTheNewWallClockDate) {
    prefs().set_int("FirstScene", 1);
    prefs().set_int("Session", 1);
    start_run();
    world->step();
    world->run_for(2.0);
    scene_counter().SamePlayerSessionCountPlus();
    // The system clock is set back an hour; the seconds played go on from the monotonic clock.
    world->clock().set({world->clock().now().when - std::chrono::hours(1)});
    world->run_for(10.7);
    quit();
    EXPECT_EQ(prefs().get_int("ExitTime2"), 12);
    // Compared with the clock as it stands after the change, so the date has to be read at quit
    // and not before.
    EXPECT_EQ(prefs().get_string("DayTime2"), engine::default_date_time_text(world->clock().now()))
        << "the date stays the local wall-clock text";
}

TEST_F(SessionCounter, NoRecordIsOpenedOnceTheStoreFailedSoNoNumberOpensTwice) {
    prefs().set_int("FirstScene", 1);
    prefs().set_int("Session", 1);
    start_run();
    world->step();
    // Reaches past the interface for a limit only the SQLite store has; the cast to a reference
    // throws if the fixture uses another store.
    dynamic_cast<engine::SqlitePrefsStore&>(prefs()).limit_growth_for_tests();
    // The 256 KiB text can't fit under the limit, so this write puts the store into its failed
    // state before a record is opened.
    prefs().set_string("PlayerInfo1", std::string(256 * 1024, 'x'));  // the disk is full
    ASSERT_TRUE(prefs().saving_failed());

    // Both ways of opening a record are tried, and each must refuse and log once, which makes the
    // count of 2 below.
    scene_counter().SamePlayerSessionCountPlus();
    scene_counter().SessionCountPlus();

    EXPECT_EQ(prefs().get_int("Session"), 1);
    // If the count moved on while the store did not, memory and disk would disagree, and a later
    // run could open the same number again.
    EXPECT_EQ(scene_counter().SessionCount, 1) << "the counter did not move past the store";
    EXPECT_FALSE(prefs().has_key("SessionNumber2"));
    EXPECT_EQ(world->log().count("records: the store is not saving, so no new record is opened"), 2);
}

}  // namespace
