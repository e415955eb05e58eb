// The browser build's pages call the device API from the study's site: the server answers
// CORS for the origins it was given and for no other, preflight and request alike.
#include <gtest/gtest.h>

#include "ServerHarness.h"

namespace server_tests {
namespace {

constexpr const char* kSite = "https://tablets.example.org";

struct Preflight {
    int status = 0;
    std::string allow_origin, allow_headers;
};

Preflight preflight(httplib::Client& client, const std::string& path, const std::string& origin) {
    const auto result =
        client.Options(path, {{"Origin", origin},
                              {"Access-Control-Request-Method", "POST"},
                              {"Access-Control-Request-Headers", "authorization,content-type"}});
    if (!result) return {};
    return {result->status, result->get_header_value("Access-Control-Allow-Origin"),
            result->get_header_value("Access-Control-Allow-Headers")};
}

TEST(ServerCors, OnlyTheConfiguredOriginsArePermittedToCallTheApiFromAPage) {
    TestDatabase database;
    const StudySite study = make_study_site(database);
    ServerProcess server(database.url(), {"--allow-origin", std::string(kSite) + ",http://127.0.0.1:8080"});
    ASSERT_TRUE(server.running()) << server.output();
    auto client = server.client();

    struct Case {
        std::string origin;
        bool allowed;
    };
    for (const Case& origin :
         {Case{kSite, true}, Case{"http://127.0.0.1:8080", true}, Case{"https://evil.example.org", false},
          // Near misses: another port, a subdomain, a scheme.
          Case{"http://127.0.0.1:8081", false}, Case{"https://x.tablets.example.org", false},
          Case{"http://tablets.example.org", false}}) {
        SCOPED_TRACE(origin.origin);
        // Each case's wrong code is a first one: the wait after several is another test's.
        database.query("DELETE FROM enrol_waits RETURNING 1");
        for (const char* path : {"/v1/enrol", "/v1/sync", "/v1/rebind"}) {
            const Preflight answer = preflight(*client, path, origin.origin);
            if (origin.allowed) {
                EXPECT_EQ(answer.status, 204);
                EXPECT_EQ(answer.allow_origin, origin.origin);
                EXPECT_NE(answer.allow_headers.find("Authorization"), std::string::npos);
            } else {
                EXPECT_EQ(answer.status, 403);
                EXPECT_EQ(answer.allow_origin, "");
            }
        }
        const auto result =
            client->Post("/v1/enrol", {{"Origin", origin.origin}},
                         json{{"code", "NOT-ACODE"}, {"app_version", "0.1.0"}}.dump(), "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
        EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"),
                  origin.allowed ? origin.origin : "");
    }
    // The researchers' page is never readable from the tablets' site.
    const auto page = client->Get("/page/sign-in", {{"Origin", kSite}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->get_header_value("Access-Control-Allow-Origin"), "");
    // A device (no Origin at all) is served as before, and gets no CORS header.
    const Device device = enrol(*client, study.code);
    EXPECT_FALSE(device.id.empty());
}

TEST(ServerCors, WithoutOriginsNoPageMayCallAndABadOriginStopsTheStart) {
    TestDatabase database;
    {
        ServerProcess server(database.url());
        ASSERT_TRUE(server.running()) << server.output();
        auto client = server.client();
        const Preflight answer = preflight(*client, "/v1/sync", kSite);
        EXPECT_EQ(answer.status, 403);
        EXPECT_EQ(answer.allow_origin, "");
    }
    const CommandResult refused = database.command(
        {"serve", "--listen", "127.0.0.1:0", "--allow-origin", "https://tablets.example.org/game/"});
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_NE(refused.errors.find("--allow-origin takes origins"), std::string::npos) << refused.errors;
}

}  // namespace
}  // namespace server_tests
