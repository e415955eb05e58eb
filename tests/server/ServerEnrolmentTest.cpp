// Enrolment through the real server: codes used up, expired and unknown; tokens kept only
// as hashes; the research team's commands that make studies, sites and codes.
#include <gtest/gtest.h>

#include "ServerHarness.h"

namespace server_tests {
namespace {

// The site's code is made for two uses. The first two enrolments take them, one with the code as
// printed and one as a child might type it, and the third is refused although the code itself is
// right.
TEST(ServerEnrolment, ACodeGivesDevicesUntilItsUsesAreUsedUp) {
    TestDatabase database;
    const StudySite study = make_study_site(database, "Okul", {}, 2);
    ServerProcess server(database.url());
    ASSERT_TRUE(server.running()) << server.output();
    auto client = server.client();

    const Device first = enrol(*client, study.code, "tablet 1");
    // Typed in small letters and without its dash, on a tablet's keyboard.
    std::string typed = study.code;
    // Only the first dash is removed, and the letters are then made small, so the server has to
    // bring both spellings back to the same code before it looks it up.
    typed.erase(typed.find('-'), 1);
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Reply second = post(*client, "/v1/enrol", {{"code", typed}, {"app_version", "0.1.0"}});
    const Reply third = post(*client, "/v1/enrol", {{"code", study.code}, {"app_version", "0.1.0"}});

    ASSERT_FALSE(first.id.empty());
    EXPECT_EQ(first.token.size(), 64u);
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(second.body["study"], study.study);
    EXPECT_EQ(second.body["site"], study.site);
    // A code names a site and not a tablet: the second use joins the same study and site but gets
    // an identity of its own.
    EXPECT_NE(second.body["device_id"], first.id);
    EXPECT_EQ(third.status, 410);
    EXPECT_EQ(third.body["error"], "code_used_up");
    // The refused third attempt must leave no device row behind.
    EXPECT_EQ(database.value("SELECT count(*) FROM devices"), "2");
}

TEST(ServerEnrolment, UnknownAndExpiredCodesAreRefusedWithTheirReasons) {
    TestDatabase database;
    const StudySite study = make_study_site(database);
    // Moves the end of the code's life into the past before the server starts, so the test need
    // not wait for it.
    database.query("UPDATE enrol_codes SET expires_at = now() - interval '1 minute' RETURNING 1");
    ServerProcess server(database.url());
    auto client = server.client();

    const Reply expired = post(*client, "/v1/enrol", {{"code", study.code}, {"app_version", "0.1.0"}});
    const Reply unknown = post(*client, "/v1/enrol", {{"code", "AAA-AAA"}, {"app_version", "0.1.0"}});
    // The code is a number here and app_version is absent, so the request is refused for its form
    // with 400 and not as an unknown code with 404.
    const Reply malformed = post(*client, "/v1/enrol", {{"code", 7}});

    EXPECT_EQ(expired.status, 410);
    EXPECT_EQ(expired.body["error"], "code_expired");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body["error"], "unknown_code");
    EXPECT_EQ(malformed.status, 400);
    EXPECT_EQ(database.value("SELECT count(*) FROM devices"), "0");
}

/// An enrolment as the client sends it, with the Retry-After header of the reply.
struct EnrolReply {
    int status = 0;
    json body;
    std::string retry_after;
};
// Without a reply the status stays 0. The parse is told not to throw, so a body that is not JSON
// becomes a discarded value and the test fails on its expectations instead of an exception.
EnrolReply enrol_with(httplib::Client& client, const std::string& code) {
    const auto result =
        client.Post("/v1/enrol", json{{"code", code}, {"app_version", "0.1.0"}}.dump(), "application/json");
    if (!result) return {};
    return {result->status, json::parse(result->body, nullptr, false),
            result->get_header_value("Retry-After")};
}

// Wrong codes are counted per address and in total; past the limit every enrolment from
// there waits (429 with Retry-After), a right one too, and after the wait the right code
// works. The wait is ended by moving its end into the past, not by sleeping.
TEST(ServerEnrolment, GuessingCodesIsRefusedWithAWaitAndARightCodeWorksAfterIt) {
    TestDatabase database;
    const StudySite study = make_study_site(database, "Okul", {}, 3);
    ServerProcess server(database.url());
    ASSERT_TRUE(server.running()) << server.output();
    auto client = server.client();

    std::vector<int> wrong;
    // All five guesses are still answered 404, the fifth included; the wait it sets off shows only
    // from the next request on.
    for (int attempt = 0; attempt < 5; ++attempt) wrong.push_back(enrol_with(*client, "AAA-AAA").status);
    const EnrolReply waiting = enrol_with(*client, study.code);
    const EnrolReply still_wrong = enrol_with(*client, "AAA-AAA");
    // There is no WHERE, so this ends the wait of the address and that of the total, if it has
    // one.
    database.query("UPDATE enrol_waits SET wait_until = now() - interval '1 second' RETURNING 1");
    const EnrolReply after_wait = enrol_with(*client, study.code);

    EXPECT_EQ(wrong, std::vector<int>(5, 404));
    EXPECT_EQ(waiting.status, 429) << waiting.body;
    EXPECT_EQ(waiting.body["error"], "too_many_attempts");
    EXPECT_EQ(waiting.retry_after, "60");
    EXPECT_EQ(waiting.body["retry_after"], 60);
    EXPECT_EQ(still_wrong.status, 429) << "a guess during the wait is not even looked at";
    EXPECT_EQ(after_wait.status, 200) << after_wait.body;
    // Only the enrolment after the wait made a device; the right code sent during the wait used up
    // none of its three uses.
    EXPECT_EQ(database.value("SELECT count(*) FROM devices"), "1");
    EXPECT_EQ(database.value("SELECT count(*) FROM enrol_waits WHERE address <> ''"), "0")
        << "a right code starts the address's count again";

    // Guesses spread over many addresses: the total has its own limit (99 came from elsewhere).
    database.query("UPDATE enrol_waits SET failures = 99 WHERE address = '' RETURNING 1");
    // The row with the empty address holds the total. This guess raises it from 99 to 100 and is
    // itself still answered 404; the next request meets the wait. The address has just one failure
    // since its count was cleared, so the 429 below can only come from the total.
    EXPECT_EQ(enrol_with(*client, "BBB-BBB").status, 404);
    const EnrolReply everyone_waits = enrol_with(*client, study.code);
    EXPECT_EQ(everyone_waits.status, 429) << everyone_waits.body;
    EXPECT_EQ(database.value("SELECT count(*) FROM devices"), "1");
}

TEST(ServerEnrolment, TheDatabaseHoldsNeitherTheTokenNorTheCodeOnlyTheirHashes) {
    TestDatabase database;
    const StudySite study = make_study_site(database);
    ServerProcess server(database.url());
    auto client = server.client();
    // The enrolment comes before the dump so that there is a device row, and with it a token hash,
    // to search.
    const Device device = enrol(*client, study.code);
    ASSERT_FALSE(device.token.empty());

    // Casts whole rows to text and joins them into one string, so the search covers every column
    // of both tables, a later added one too, without naming them.
    const std::string dump = database.value(
        "SELECT string_agg(t::text, ' ') FROM (SELECT d::text AS t FROM devices d UNION ALL "
        "SELECT c::text FROM enrol_codes c) rows");
    EXPECT_EQ(dump.find(device.token), std::string::npos);
    // The whole code, typed with or without its dash: a part of it as short as three letters
    // turns up by chance in the device IDs, which are drawn from the same letters.
    std::string without_dash = study.code;
    std::erase(without_dash, '-');
    EXPECT_EQ(dump.find(study.code), std::string::npos);
    EXPECT_EQ(dump.find(without_dash), std::string::npos);
    // The hash is taken over the token's characters as the client sends them, and PostgreSQL
    // computes it here independently of the server's own code.
    EXPECT_EQ(database.value("SELECT encode(token_hash, 'hex') FROM devices"),
              database.value("SELECT encode(sha256('" + device.token + "'), 'hex')"));
}

// The old device asks with its own token. It stays valid after the rebind, so events still waiting
// on the old identity can be sent, and the new device row points back to it through replaces.
TEST(ServerEnrolment, ARebindGivesANewIdentityInTheSameSiteAndKeepsTheOldOne) {
    TestDatabase database;
    const StudySite study = make_study_site(database);
    ServerProcess server(database.url());
    auto client = server.client();
    const Device old = enrol(*client, study.code);

    const Reply rebound =
        post(*client, "/v1/rebind", {{"device_id", old.id}, {"reason", "copied"}}, old.token);
    // "moved" is not among the reasons the server takes. Only the reason differs from the request
    // before, so the 400 is due to it.
    const Reply wrong_reason =
        post(*client, "/v1/rebind", {{"device_id", old.id}, {"reason", "moved"}}, old.token);
    json body = sync_body(old);
    // The first number is the last event before the block and the second the block's last event: 0
    // and 1 for the single event 1.
    body["events"] = events_block(0, 1, json::array({event_row(1, pid("OLD"))}));
    const Reply old_still_syncs = post(*client, "/v1/sync", body, old.token);

    ASSERT_EQ(rebound.status, 200) << rebound.body;
    EXPECT_NE(rebound.body["device_id"], old.id);
    EXPECT_EQ(rebound.body["site"], study.site);
    EXPECT_EQ(database.value("SELECT replaces FROM devices WHERE id = '" +
                             rebound.body["device_id"].get<std::string>() + "'"),
              old.id);
    EXPECT_EQ(wrong_reason.status, 400);
    EXPECT_EQ(old_still_syncs.status, 200);
}

struct CommandCase {
    std::vector<std::string> arguments;
    std::string said;  ///< a part of the plain-English error
};

// None of the named studies, sites and devices exists. Two cases are wrong twice, "--uses zero"
// with T-NONE and "--format xml" with S-NONE, and expect the complaint about the option: options
// are checked before the database is asked.
TEST(ServerCommands, EveryCommandSaysWhatIsWrongAndExitsNonZero) {
    TestDatabase database;
    const std::vector<CommandCase> cases = {
        {{"site", "create", "--study", "S-NONE", "X"}, "there is no study S-NONE"},
        {{"enrol-code", "--site", "T-NONE"}, "there is no site T-NONE"},
        {{"enrol-code"}, "--site is missing"},
        {{"enrol-code", "--site", "T-NONE", "--uses", "zero"}, "--uses must be a whole number"},
        {{"devices", "revoke", "D-NONE"}, "there is no device D-NONE"},
        {{"export", "--study", "S-NONE", "--format", "csv"}, "there is no study S-NONE"},
        {{"export", "--study", "S-NONE", "--format", "xml"}, "--format must be csv or json"},
        {{"study", "create"}, "usage"},
        {{"devices", "--uses", "3"}, "--uses is no option of devices"},
        {{"export", "--study", "S-NONE", "--format", "csv", "--records"}, "--records is no option of export"},
        {{"statistics"}, "unknown command \"statistics\""},
    };
    for (const CommandCase& entry : cases) {
        const CommandResult result = database.command(entry.arguments);
        EXPECT_EQ(result.exit_code, 1) << entry.arguments[0];
        EXPECT_NE(result.errors.find(entry.said), std::string::npos)
            << entry.arguments[0] << ": " << result.errors;
    }
    // Both settings are overridden so that a database configured on the machine running the tests
    // is not picked up.
    const CommandResult no_database = run_server_command(
        {"devices"}, {"OYUNLAB_SERVER_HOME=/nonexistent/oyunlab-server", "OYUNLAB_DATABASE_URL="});
    EXPECT_EQ(no_database.exit_code, 1);
    EXPECT_NE(no_database.errors.find("no database given: start one with ./scripts/server.sh"),
              std::string::npos)
        << no_database.errors;
    // Port 1 on the loopback address normally has no listener, so the connection fails at once;
    // the command must report that and exit with 1.
    const CommandResult nowhere =
        run_server_command({"devices", "--database", "postgresql://nobody@127.0.0.1:1/none"});
    EXPECT_EQ(nowhere.exit_code, 1);
    EXPECT_NE(nowhere.errors.find("cannot connect to the database"), std::string::npos) << nowhere.errors;
}

}  // namespace
}  // namespace server_tests
