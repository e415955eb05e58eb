// started_at and ended_at of a record: its first and last event, and for a record with no
// event its own stamps (opened, quit), else missing; never a time taken from elsewhere.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "records/Keys.h"
#include "records/StoreData.h"
#include "reports/RecordExport.h"
#include "research/LocalTime.h"
#include "support/TestWorld.h"

namespace {

using namespace std::chrono;

class RecordSpan : public ::testing::Test {
protected:
    RecordSpan() {
        world.add_scene("Lab", [](engine::Scene& scene) { scene.create("Counter").add<records::StoreData>(); });
        set_clock(9, 0);
        world.load("Lab");
        world.step();
    }

    records::StoreData& counter() { return world.get<records::StoreData>("Counter"); }
    // As in the game, where the registration scene's own StoreData opens the record: the
    // run's kept counter still holds the count it read at the start, so the quit stamps.
    void register_child() {
        const std::int32_t at_start = counter().SessionCount;
        counter().SessionCountPlus();
        counter().SessionCount = at_start;
    }
    system_clock::time_point set_clock(int hour, int minute) {
        const system_clock::time_point when = sys_days{year{2027} / 1 / 3} + hours{hour} + minutes{minute};
        world.clock().set({when});
        return when;
    }
    nlohmann::json rows() {
        return nlohmann::json::parse(reports::export_json(world.prefs()))["rows"];
    }

    testing_support::TestWorld world;
};

TEST_F(RecordSpan, ARecordWithNoEventIsTimedByItsOpeningAndTheQuit) {
    const auto opened = set_clock(9, 14);
    register_child();  // record 1: nothing played, no event
    const auto quit = set_clock(9, 20);
    world.engine().quit();

    const auto row = rows().at(0);
    EXPECT_EQ(row["started_at"], research::local_iso_text(opened));
    EXPECT_EQ(row["ended_at"], research::local_iso_text(quit));
    EXPECT_FALSE(row["day_time"].is_null()) << "the quit wrote its report-file stamp too";
}

TEST_F(RecordSpan, ARecordWithNoEventAndNoQuitHasNoEndAndOneWithoutAStampHasNeither) {
    const auto opened = set_clock(10, 0);
    register_child();
    // Record 2 made by an import, as from a build before stamps: no stamp, no event.
    world.prefs().set_int(records::key::Session, 2);
    world.prefs().set_string(records::session_key("PlayerName", 2), "Ece");

    const auto all = rows();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["started_at"], research::local_iso_text(opened));
    EXPECT_TRUE(all[0]["ended_at"].is_null()) << all[0].dump();
    EXPECT_TRUE(all[1]["started_at"].is_null()) << all[1].dump();
    EXPECT_TRUE(all[1]["ended_at"].is_null()) << all[1].dump();
}

TEST_F(RecordSpan, ARecordWithEventsIsTimedByItsEventsEvenWhenTheQuitCameLater) {
    set_clock(11, 0);
    register_child();
    world.events().play_started("Cards");
    world.step(30);
    world.events().right("kedi");
    world.events().commit();
    set_clock(23, 0);
    world.engine().quit();

    std::vector<std::string> times;
    world.prefs().research_tables()->for_each_event([&times](const engine::EventRow& e) { times.push_back(e.wall_time); });
    ASSERT_GE(times.size(), 2u);
    const auto row = rows().at(0);
    EXPECT_EQ(row["started_at"], times.front());
    EXPECT_EQ(row["ended_at"], times.back());
    EXPECT_FALSE(row["day_time"].is_null());
}

}  // namespace
