// serve started before its database is up: it says so, answers devices 503 (never 401)
// meanwhile, and serves once the database comes, without being started again.
#include <gtest/gtest.h>

#include "OwnCluster.h"
#include "ServerHarness.h"

namespace server_tests {
namespace {

// The database is up first, because the study, site and code are written to it, then stopped
// before serve starts. One server process and one client then go through both the outage and the
// recovery.
TEST(ServerStart, ServeStartedBeforeItsDatabaseWaitsAnswers503AndServesWhenItComes) {
    OwnCluster cluster;
    // Takes the arguments by value, so adding the database URL leaves the caller's list alone.
    auto command = [&](std::vector<std::string> arguments) {
        arguments.push_back("--database");
        arguments.push_back(cluster.url());
        return run_server_command(arguments);
    };
    const std::string study = command({"study", "create", "Start"}).last_word();
    const std::string site = command({"site", "create", "--study", study, "A"}).last_word();
    const std::string code = command({"enrol-code", "--site", site}).last_word();
    ASSERT_FALSE(code.empty());
    ASSERT_TRUE(cluster.stop());

    ServerProcess server(cluster.url());
    ASSERT_TRUE(server.running()) << server.output();
    // Holds the requests back until the server has reported that it is waiting, so both are sent
    // during the outage.
    ASSERT_TRUE(server.wait_for_output("waiting for the database")) << server.output();
    auto client = server.client();
    const Reply enrol_while_down = post(*client, "/v1/enrol", {{"code", code}, {"app_version", "0.1.0"}});
    // This token belongs to no device, so with the database up the answer would be 401; here it
    // has to be 503.
    const Reply sync_while_down =
        post(*client, "/v1/sync", sync_body({"D-ANY", std::string(64, 'a')}), std::string(64, 'a'));
    ASSERT_TRUE(cluster.start());
    ASSERT_TRUE(server.wait_for_output("the database is up; schema up to date")) << server.output();
    // The same code as in the refused enrolment: a 503 must not use it up.
    const Device device = enrol(*client, code);

    EXPECT_EQ(enrol_while_down.status, 503) << enrol_while_down.body;
    EXPECT_EQ(enrol_while_down.body["error"], "database_unavailable");
    EXPECT_EQ(sync_while_down.status, 503)
        << "a device is never told its token is unknown while the database is down";
    ASSERT_FALSE(device.token.empty()) << server.output();
    json body = sync_body(device);
    // The range 0 to 1 leaves out 0 and takes in 1, so it covers just row 1.
    body["events"] = events_block(0, 1, json::array({event_row(1, pid("A"))}));
    const Reply synced = post(*client, "/v1/sync", body, device.token);
    EXPECT_EQ(synced.status, 200) << synced.body;
    EXPECT_EQ(server.stop(), 0) << server.output();
}

}  // namespace
}  // namespace server_tests
