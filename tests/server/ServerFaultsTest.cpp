// The server when its database goes away and comes back, and a request cut at its worst
// moment: never 401 for a database down, never a row lost or doubled.
#include <gtest/gtest.h>

#include "OwnCluster.h"
#include "ServerHarness.h"

namespace server_tests {
namespace {

// Uses a cluster of its own because it stops PostgreSQL, which would break other tests on the
// shared one. The server process runs on throughout; only its database goes away.
TEST(ServerFaults, TheDatabaseStoppedGives503NotA401AndTheServerRecoversWhenItReturns) {
    OwnCluster cluster;
    auto command = [&](std::vector<std::string> arguments) {
        arguments.push_back("--database");
        arguments.push_back(cluster.url());
        return run_server_command(arguments);
    };
    // Each command prints the new ID or code as its last word, and the next command needs it.
    const std::string site_study = command({"study", "create", "Faults"}).last_word();
    const std::string site = command({"site", "create", "--study", site_study, "A"}).last_word();
    const std::string code = command({"enrol-code", "--site", site}).last_word();
    ServerProcess server(cluster.url());
    ASSERT_TRUE(server.running()) << server.output();
    auto client = server.client();
    const Device device = enrol(*client, code);
    ASSERT_FALSE(device.token.empty());
    json body = sync_body(device);
    body["events"] = events_block(0, 2, json::array({event_row(1, pid("A")), event_row(2, pid("A"))}));
    ASSERT_EQ(post(*client, "/v1/sync", body, device.token).status, 200);

    ASSERT_TRUE(cluster.stop());
    body["events"] = events_block(2, 3, json::array({event_row(3, pid("A"))}));
    // The token cannot be checked without the database. The reply must say so with 503, since a
    // 401 would tell a tablet with a good token that it is not accepted.
    const Reply while_down = post(*client, "/v1/sync", body, device.token);
    const Reply enrol_while_down = post(*client, "/v1/enrol", {{"code", code}, {"app_version", "0.1.0"}});
    ASSERT_TRUE(cluster.start());
    // Sends the same body again, as a tablet would; watermark 3 shows that the failed attempt left
    // nothing in the way.
    const Reply after = post(*client, "/v1/sync", body, device.token);

    EXPECT_EQ(while_down.status, 503) << while_down.body;
    EXPECT_EQ(while_down.body["error"], "database_unavailable");
    EXPECT_EQ(enrol_while_down.status, 503);
    ASSERT_EQ(after.status, 200) << after.body;
    EXPECT_EQ(after.body["event_watermark"], 3);
    const CommandResult exported = command({"export", "--study", site_study, "--events", "--format", "csv"});
    EXPECT_EQ(exported.exit_code, 0) << exported.errors;
}

TEST(ServerFaults, AServerKilledBetweenTheCommitAndTheReplyLosesNothingAndTheResendIsStoredOnce) {
    TestDatabase database;
    const StudySite study = make_study_site(database);
    // The setting makes the server kill itself after the first sync is committed; the enrolment
    // before it is still answered.
    ServerProcess doomed(database.url(), {}, {"OYUNLAB_SERVER_FAULT=kill-after-commit:1"});
    ASSERT_TRUE(doomed.running()) << doomed.output();
    auto client = doomed.client();
    const Device device = enrol(*client, study.code);
    ASSERT_FALSE(device.token.empty());
    json body = sync_body(device);
    body["events"] = events_block(
        0, 3, json::array({event_row(1, pid("A")), event_row(2, pid("A")), event_row(3, pid("A"))}));

    const Reply unanswered = post(*client, "/v1/sync", body, device.token);
    ASSERT_TRUE(doomed.wait_killed());
    // Counted before the second server starts, so these three rows can only come from the killed
    // one.
    const std::string committed = database.value("SELECT count(*) FROM events");
    ServerProcess next(database.url());
    auto resend_client = next.client();
    const Reply resent = post(*resend_client, "/v1/sync", body, device.token);

    EXPECT_EQ(unanswered.status, 0) << "no reply came";
    EXPECT_EQ(committed, "3") << "the rows were committed before the kill";
    ASSERT_EQ(resent.status, 200) << resent.body;
    EXPECT_EQ(resent.body["event_watermark"], 3);
    // The resent rows are recognised as already stored: they are neither quarantined as conflicts
    // nor added again, and the count stays at 3.
    EXPECT_TRUE(resent.body["quarantined"].empty());
    EXPECT_EQ(database.value("SELECT count(*) FROM events"), "3");
}

}  // namespace
}  // namespace server_tests
