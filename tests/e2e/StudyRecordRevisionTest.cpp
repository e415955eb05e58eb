// A record is sent with its visit's span, which grows with each event while the game plays;
// the game's own worker may send the record in the middle of the visit. Every later sync must
// bring the server the record as the device holds it, at a higher revision, and a live store
// must never be taken for an older copy of itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/StudyDevice.h"
#include "support/StudyServer.h"
#include "support/TempDir.h"

using study_tests::Device;
using testing_support::StudyServer;

namespace {

/// Each record's span as the device holds it and as the server does, one line each.
std::vector<std::string> device_spans(const Device& device) {
    std::vector<std::string> spans;
    std::string all = device.sql(
        "SELECT s.session || '|' || min(e.wall_time) || '|' || max(e.wall_time) FROM record_stamps s JOIN "
        "events e ON e.session = s.session WHERE s.participant <> '' GROUP BY s.session ORDER BY s.session");
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        spans.push_back(all.substr(start, end - start));
    return spans;
}

std::vector<std::string> server_spans(StudyServer& server) {
    return server.query("SELECT record || '|' || started_at || '|' || ended_at FROM records ORDER BY record");
}

/// One more event of the newest record's visit, a second after its last: what the game writes
/// after its worker sent the record mid-visit.
void add_event_to_the_visit(const Device& device) {
    device.sql(
        "INSERT INTO events (id, play, session, game, kind, time_ms, item, x, y, wall_time, stimulus, answer) "
        "SELECT (SELECT max(id) FROM events) + 1, play, session, game, kind, time_ms + 1000, item, x, y, "
        "strftime('%Y-%m-%dT%H:%M:%S', wall_time, '+1 second') || substr(wall_time, 20), stimulus, answer "
        "FROM events ORDER BY id DESC LIMIT 1; "
        "UPDATE numbers_given SET last = max(last, (SELECT max(id) FROM events)) WHERE name = 'event'");
}

class StudyRecordRevision : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(server.ready()) << server.problem(); }

    StudyServer server;
    engine::TempDir dir{"oyunlab-record-revision"};
};

// With the reply of the mid-visit sync taken (false) or lost (true: the record goes again).
TEST_P(StudyRecordRevision, ARecordSentMidVisitReachesTheServerAsTheDeviceHoldsItAfterTheVisit) {
    const bool reply_lost = GetParam();
    Device device(dir.path() / "data");
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    const std::string identity = device.device_id();
    // The game's worker syncs at its start and after the play, while the visit goes on.
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    const auto mid_visit = device.sync();
    ASSERT_EQ(mid_visit.exit_code, 0) << mid_visit.errors;
    ASSERT_EQ(server_spans(server), device_spans(device));

    if (reply_lost) device.sql("DELETE FROM record_acks");
    add_event_to_the_visit(device);
    ASSERT_NE(server_spans(server), device_spans(device)) << "the visit went on";
    const auto last = device.sync();

    EXPECT_EQ(last.exit_code, 0) << last.errors;
    EXPECT_EQ(server_spans(server), device_spans(device));
    EXPECT_EQ(server.count("SELECT count(*) FROM quarantine"), 0);
    EXPECT_EQ(device.device_id(), identity) << "the live store was taken for a copy: " << last.errors;
}

INSTANTIATE_TEST_SUITE_P(Replies, StudyRecordRevision, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ReplyLost" : "ReplyTaken"; });

}  // namespace
