// The researchers' page: sign-in and its wait, the session cookie, CSRF, roles, and one
// study's researcher kept out of another's, all through the real server over real HTTP.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "OwnCluster.h"
#include "PageClient.h"

namespace server_tests {
namespace {

// Drives a real server process over HTTP and checks its answers together with what they left in
// the database. Most tests share a fixture that makes a study, a site and an administrator and
// then starts the server with the options the test asks for, so start() must run before a
// PageClient is built on server_. A PageClient stands for one browser with its own cookies; a test
// that needs a second party or a fresh session makes another. SQL on the same database shows what
// a refused request did not change. The database-down test runs on a cluster of its own, because
// it stops the database under a running server.
constexpr const char* kPassword = "a long pass phrase";

// An empty header value becomes -1, because std::stoi throws on an empty string. No real wait is
// negative, so a comparison with an expected wait then fails with a plain number.
int retry_after(const PageClient::Answer& answer) {
    const std::string value = answer.header("Retry-After");
    return value.empty() ? -1 : std::stoi(value);
}

/// Waits out the wait the server named (never a guess at how fast the machine is).
void wait_out(int seconds) {
    // The extra 100 ms carries the next request past the end of the wait: 2 seconds sleep 2100 ms.
    // A -1 from retry_after gives -900 ms, for which sleep_for returns at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(seconds * 1000 + 100));
}

// GoogleTest builds a new fixture object for each test, so no failure count, session or device
// carries over from one test to the next. The server is not started in SetUp because the tests
// need different options.
class PageSignIn : public ::testing::Test {
protected:
    // Makes the study and the account first and the server last. The extra options go to the
    // server's command line as they are, each option and its value as separate strings.
    void start(std::vector<std::string> extra = {}) {
        study_ = make_study_site(database_, "Sign-in");
        // No password is passed here, yet the tests sign in to this account with kPassword, so the
        // two must stay the same phrase.
        make_researcher(database_, study_.study, "admin", "admin@study.org");
        server_ = std::make_unique<ServerProcess>(database_.url(), extra);
        ASSERT_TRUE(server_->running()) << server_->output();
    }

    TestDatabase database_;
    StudySite study_;
    // Declared after database_ and therefore destroyed before it: the server process goes first,
    // then the database it is connected to.
    std::unique_ptr<ServerProcess> server_;
};

// Follows one session through its life: refused without a cookie, opened by the password, found in
// the database, ended by signing out, and dead when its cookie is sent again.
TEST_F(PageSignIn, RightPasswordOpensTheStudyInAProtectedCookieAndSignOutEndsIt) {
    start();
    PageClient page(*server_);
    EXPECT_EQ(page.get("/page/study").status, 303) << "unsigned: sent to the sign-in page";
    const auto signed_in = page.sign_in("Admin@Study.org", kPassword);
    ASSERT_EQ(signed_in.status, 303) << signed_in.body;
    EXPECT_EQ(signed_in.header("Location"), "/page/study");
    const std::string set_cookie = signed_in.header("Set-Cookie");
    EXPECT_NE(set_cookie.find("oyunlab_session="), std::string::npos);
    for (const char* attribute : {"Secure", "HttpOnly", "SameSite=Strict"})
        EXPECT_NE(set_cookie.find(attribute), std::string::npos) << attribute << " missing in " << set_cookie;
    EXPECT_EQ(database_.value("SELECT count(*) FROM researcher_sessions"), "1");
    // The database hashes the cookie's text itself and looks for that hash. The count is 1 only if
    // the server stored sha256 of exactly the value it gave the browser.
    EXPECT_EQ(database_.value("SELECT count(*) FROM researcher_sessions WHERE token_hash = sha256('" +
                              page.cookie("oyunlab_session") + "'::bytea)"),
              "1")
        << "only the cookie's hash is stored";
    const auto study = page.get("/page/study");
    ASSERT_EQ(study.status, 200);
    EXPECT_NE(study.body.find("<title>Sign-in</title>"), std::string::npos);

    // Copied before signing out, since the answer to that may take the cookie away from the
    // client.
    const std::string session = page.cookie("oyunlab_session");
    EXPECT_EQ(page.post("/page/sign-out", {}).status, 303);
    EXPECT_EQ(database_.value("SELECT count(*) FROM researcher_sessions"), "0");
    // A bare HTTP client sends the old cookie by hand. The refusal then has to come from the
    // server having ended the session, not from a browser that no longer sends the cookie.
    auto replayed = server_->client()->Get("/page/study", {{"Cookie", "oyunlab_session=" + session}});
    // The result is empty when the request itself failed, so it is checked before status is read
    // through it.
    ASSERT_TRUE(replayed);
    EXPECT_EQ(replayed->status, 303) << "the old cookie is worth nothing after signing out";
}

TEST_F(PageSignIn, AWrongPasswordStartsAWaitDuringWhichEvenTheRightOneIsRefused) {
    // With the default first wait of one second, the right password below could arrive after the
    // wait had ended and be accepted. Sixty seconds keep the following requests inside it.
    start({"--sign-in-wait", "60"});
    // A second account tried from the same machine: it shows that a single failure holds back one
    // account, not everything its address sends.
    make_researcher(database_, study_.study, "admin", "other@study.org");
    PageClient page(*server_);
    const auto wrong = page.sign_in("admin@study.org", "not the pass phrase");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(retry_after(wrong), 60);
    EXPECT_NE(wrong.body.find("data-wait-seconds=\"60\""), std::string::npos) << "the page says how long";
    const auto right = page.sign_in("admin@study.org", kPassword);
    EXPECT_EQ(right.status, 429) << "the wait holds for the right password too";
    // Some of the wait has already run, so the remainder is only bounded: at most the full 60, and
    // at least 1, since a wait still in force must not be announced as 0.
    EXPECT_GE(retry_after(right), 1);
    EXPECT_LE(retry_after(right), 60);
    EXPECT_TRUE(page.cookie("oyunlab_session").empty());
    EXPECT_EQ(page.sign_in("other@study.org", kPassword).status, 303) << "another address does not wait";
    // No account has this address. It gets the same status and the same 60 seconds as a wrong
    // password, so neither of the two tells whether an account exists.
    const auto unknown = page.sign_in("nobody@study.org", "whatever it is");
    EXPECT_EQ(unknown.status, 401) << "an unknown address is answered as a wrong password";
    EXPECT_EQ(retry_after(unknown), 60);
}

// Two failures give waits of 1 and 2 seconds. After a success the next failure gives 1 again,
// which is how the test sees that the count was cleared.
TEST_F(PageSignIn, TheWaitDoublesWithEachFailureAndASuccessEndsIt) {
    start();
    PageClient page(*server_);
    const auto first = page.sign_in("admin@study.org", "wrong one");
    ASSERT_EQ(retry_after(first), 1);
    // Without this pause the second try would be refused with 429 unchecked, and an unchecked try
    // does not raise the count.
    wait_out(retry_after(first));
    const auto second = page.sign_in("admin@study.org", "wrong two");
    ASSERT_EQ(second.status, 401);
    ASSERT_EQ(retry_after(second), 2);
    wait_out(retry_after(second));
    ASSERT_EQ(page.sign_in("admin@study.org", kPassword).status, 303);
    // A new client has no session, but it comes from the same address and tries the same account,
    // so it would meet the old count if that were still there.
    PageClient again(*server_);
    EXPECT_EQ(retry_after(again.sign_in("admin@study.org", "wrong three")), 1) << "the count started again";
}

// The waits below are long (--sign-in-wait 600), so no verdict depends on how fast the
// machine answers the next request.
TEST_F(PageSignIn, WrongPasswordsFromOneAddressDoNotDelayTheSameAccountFromAnother) {
    // The test's own connections come from 127.0.0.1. Naming that as the trusted proxy makes the
    // server believe the forwarded address, so one machine can play several.
    start({"--sign-in-wait", "600", "--trusted-proxy", "127.0.0.1"});
    PageClient attacker(*server_);
    attacker.through_proxy("198.51.100.7, 203.0.113.5");
    EXPECT_EQ(attacker.sign_in("admin@study.org", "a guess").status, 401);
    const auto again = attacker.sign_in("admin@study.org", kPassword);
    EXPECT_EQ(again.status, 429) << "the guessing address waits, even with the right password";
    EXPECT_EQ(retry_after(again), 600);

    PageClient researcher(*server_);
    researcher.through_proxy("203.0.113.6");
    EXPECT_EQ(researcher.sign_in("admin@study.org", kPassword).status, 303)
        << "the researcher elsewhere does not";
    EXPECT_EQ(database_.value("SELECT address FROM sign_in_failures"), "203.0.113.5")
        << "the address the proxy added, not the one the client wrote before it";
}

// The counterpart of the test above, with the option left out. The second client has the right
// password and a different header, yet it gets 429, because the first client's failure was kept
// under the address of the connection.
TEST_F(PageSignIn, AForgedForwardedForIsIgnoredWithoutTheTrustedProxyOption) {
    start({"--sign-in-wait", "600"});
    PageClient attacker(*server_);
    attacker.through_proxy("203.0.113.5");
    EXPECT_EQ(attacker.sign_in("admin@study.org", "a guess").status, 401);
    PageClient forger(*server_);
    forger.through_proxy("203.0.113.6");
    EXPECT_EQ(forger.sign_in("admin@study.org", kPassword).status, 429)
        << "both come from 127.0.0.1 whatever their header says";
    EXPECT_EQ(database_.value("SELECT address FROM sign_in_failures"), "127.0.0.1");
}

// Checks the second limit, which counts failures per address whatever the account. Accounts 0 to
// 29 make thirty failures, each the first for its account, so the wait per account never comes
// into play.
TEST_F(PageSignIn, AnAddressGuessingAcrossAccountsIsCappedAndOthersAreNot) {
    start({"--trusted-proxy", "127.0.0.1"});
    PageClient guesser(*server_);
    guesser.through_proxy("203.0.113.5");
    // Each guess for another account: no pair waits, only the address's count grows.
    for (int account = 0; account < 30; ++account)
        ASSERT_EQ(guesser.sign_in("guess" + std::to_string(account) + "@study.org", "x").status, 401)
            << account;
    // This account has had no failure from this address, and the password is right. Only the
    // address's own count can be the reason for the refusal.
    const auto capped = guesser.sign_in("admin@study.org", kPassword);
    EXPECT_EQ(capped.status, 429) << "the 31st try from the address waits out its quarter of an hour";
    // The first wait for one account is 1 second by default, so more than 60 can only come from
    // the limit on the address.
    EXPECT_GT(retry_after(capped), 60);
    PageClient researcher(*server_);
    researcher.through_proxy("203.0.113.6");
    EXPECT_EQ(researcher.sign_in("admin@study.org", kPassword).status, 303);
}

// The warning depends on two things together: where the request came from and whether it arrived
// over HTTPS. Each case sets both through the proxy headers.
TEST_F(PageSignIn, TheSignInPageSaysWhenItCameOverPlainHttpFromAnotherMachine) {
    start({"--trusted-proxy", "127.0.0.1"});
    struct Case {
        const char* forwarded_for;
        const char* forwarded_proto;
        bool warned;
    };
    for (const Case& c :
         {Case{"", "", false}, Case{"203.0.113.5", "", true}, Case{"203.0.113.5", "http", true},
          Case{"203.0.113.5", "https", false}, Case{"127.0.0.1", "", false}}) {
        PageClient page(*server_);
        // An empty address means that no proxy header is set, so the server sees the connection's
        // own 127.0.0.1.
        if (*c.forwarded_for) page.through_proxy(c.forwarded_for, c.forwarded_proto);
        const auto shown = page.get("/page/sign-in");
        ASSERT_EQ(shown.status, 200);
        // Looks for the element's id rather than its wording, so the text can change without
        // breaking the check of when it appears.
        const bool warned = shown.body.find("id=\"plain-http\"") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << c.forwarded_for << " " << c.forwarded_proto;
        // The warning is expected in Turkish and in English at once: before sign-in there is no
        // account to take a language from.
        if (warned) {
            EXPECT_NE(shown.body.find("giriş yapılamaz"), std::string::npos);
            EXPECT_NE(shown.body.find("signing in cannot work"), std::string::npos);
        }
    }
    server_->stop();  // its whole log
    EXPECT_NE(server_->output().find("the sign-in page was asked for over plain HTTP from 203.0.113.5"),
              std::string::npos)
        << server_->output();
}

TEST_F(PageSignIn, ATrustedProxyMustBeAnAddress) {
    // This command has to end by itself with an error, so it is run to its end here instead of
    // through start(), which expects a server that keeps running.
    const CommandResult refused =
        run_server_command({"serve", "--database", database_.url(), "--trusted-proxy", "nginx.local"});
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_NE(refused.errors.find("--trusted-proxy takes IP addresses"), std::string::npos) << refused.errors;
}

// The chosen language belongs to the account's row, not to the session. A new account starts in
// Turkish, which the first loop relies on.
TEST_F(PageSignIn, TheLanguageSwitchOnEveryPageIsRememberedForTheAccountAndNeedsItsToken) {
    start();
    PageClient page(*server_);
    ASSERT_EQ(page.sign_in("admin@study.org", kPassword).status, 303);
    for (const char* path : {"/page/study", "/page/downloads"}) {
        const auto shown = page.get(path);
        EXPECT_NE(shown.body.find("<html lang=\"tr\""), std::string::npos) << path;
        EXPECT_NE(shown.body.find("id=\"language-switch\""), std::string::npos) << path << ": no switch";
    }
    // The csrf field given here takes the place of the token post() otherwise sends along, so this
    // is the form with a wrong token and nothing else amiss.
    EXPECT_EQ(page.post("/page/language", {{"language", "en"}, {"csrf", "not the session's"}}).status, 403);
    EXPECT_EQ(database_.value("SELECT language FROM researchers"), "tr") << "a forged switch changes nothing";
    // The last page fetched was /page/downloads. Fetching the study page makes it the one the
    // switch is used from, and the redirect must lead back to it.
    page.get("/page/study");
    const auto switched = page.post("/page/language", {{"language", "en"}});
    EXPECT_EQ(switched.status, 303);
    EXPECT_EQ(switched.header("Location"), "/page/study");
    const auto english = page.get("/page/study");
    EXPECT_NE(english.body.find("<html lang=\"en\""), std::string::npos);
    EXPECT_NE(english.body.find(">Türkçe</button>"), std::string::npos)
        << "the switch names the other language";

    // This client shares no cookie with the first, so an English page can only come from what was
    // stored for the account.
    PageClient later(*server_);
    ASSERT_EQ(later.sign_in("admin@study.org", kPassword).status, 303);
    EXPECT_NE(later.get("/page/downloads").body.find("<html lang=\"en\""), std::string::npos)
        << "remembered for the account, in a new session";
    // The token is good this time, so the 400 is about the language: a value that is not offered
    // is refused, not stored.
    EXPECT_EQ(later.post("/page/language", {{"language", "fr"}}).status, 400);
}

// Each refused sign-in carries the right address and password, so the token is the only thing that
// can have caused the 403.
TEST_F(PageSignIn, FormsWithoutTheirTokenAreRefusedAndDoNothing) {
    start();
    PageClient page(*server_);
    page.get("/page/sign-in");
    EXPECT_EQ(
        page.post("/page/sign-in", {{"csrf", "0"}, {"email", "admin@study.org"}, {"password", kPassword}})
            .status,
        403);
    // With no cookie and an empty token there is nothing on either side. Empty matching empty must
    // not count as a valid token.
    PageClient no_cookie(*server_);
    EXPECT_EQ(
        no_cookie.post("/page/sign-in", {{"csrf", ""}, {"email", "admin@study.org"}, {"password", kPassword}})
            .status,
        403);
    ASSERT_EQ(page.sign_in("admin@study.org", kPassword).status, 303);
    // Fetched so that the client holds the token of the signed-in session; the loop below builds
    // one of its tokens from it.
    page.get("/page/study");
    // Compared with an earlier count and not with zero, because the study site already comes with
    // an enrolment code.
    const std::string codes_before = database_.value("SELECT count(*) FROM enrol_codes");
    // Three ways to be wrong: no token, an unrelated one, and the right one with a character
    // added. The last would pass if only the length of the real token were compared.
    for (const std::string& token : {std::string(), std::string("f00d"), page.csrf() + "0"}) {
        EXPECT_EQ(page.post("/page/enrol-code",
                            {{"csrf", token}, {"site", study_.site}, {"uses", "1"}, {"days", "1"}})
                      .status,
                  403)
            << "token \"" << token << "\"";
    }
    EXPECT_EQ(database_.value("SELECT count(*) FROM enrol_codes"), codes_before);
    // The same form without a csrf field of its own goes through, which shows that the refusals
    // above were due to the token.
    EXPECT_EQ(page.post("/page/enrol-code", {{"site", study_.site}, {"uses", "1"}, {"days", "1"}}).status,
              200);
    // The token is real but the client has no session, so the answer is 401 and not 403: who is
    // asking is settled before the token is.
    PageClient stranger(*server_);
    EXPECT_EQ(stranger.post("/page/withdraw", {{"csrf", page.csrf()}, {"participant", pid("1")}}).status, 401)
        << "a token without its session is nothing";
}

// One study with two sites and a device in each; the viewer is tied to the first. Every view has
// to leave out the second site, and every change has to be refused, even on the viewer's own site.
TEST_F(PageSignIn, ASiteViewerSeesOnlyTheirSitesAndChangesNothing) {
    start();
    const std::string other_site =
        database_.command({"site", "create", "--study", study_.study, "Second school"}).last_word();
    // The last argument is what limits this account to one site; the administrators are made
    // without it.
    make_researcher(database_, study_.study, "viewer", "viewer@study.org", study_.site);
    auto client = server_->client();
    const Device mine = enrol(*client, study_.code);
    const std::string other_code = database_.command({"enrol-code", "--site", other_site}).last_word();
    const Device theirs = enrol(*client, other_code);

    PageClient viewer(*server_);
    ASSERT_EQ(viewer.sign_in("viewer@study.org", kPassword).status, 303);
    const auto study = viewer.get("/page/study");
    ASSERT_EQ(study.status, 200);
    // page_count gives -1 when the page has no such row, so 0 or more means that the site is
    // listed, even with no events yet.
    EXPECT_GE(page_count(study.body, site_row(study_.site), "events"), 0);
    EXPECT_EQ(page_count(study.body, site_row(other_site), "events"), -1) << "another site of the study";
    EXPECT_EQ(study.body.find(theirs.id), std::string::npos);
    EXPECT_EQ(study.body.find("withdraw-form"), std::string::npos);
    EXPECT_EQ(viewer.get("/page/device/" + mine.id).status, 200);
    // A device of another site is answered as if it did not exist (404). On the viewer's own
    // device a change is refused for the role (403).
    EXPECT_EQ(viewer.get("/page/device/" + theirs.id).status, 404);
    EXPECT_EQ(viewer.post("/page/device/" + mine.id + "/revoke", {}).status, 403);
    EXPECT_EQ(viewer.post("/page/enrol-code", {{"site", study_.site}, {"uses", "1"}, {"days", "1"}}).status,
              403);
    EXPECT_EQ(viewer.post("/page/withdraw", {{"participant", pid("1")}}).status, 403);
    // Each child's id is made from its device's id, so an id found on a page or in a download
    // tells which site the row came from.
    for (const Device& device : {mine, theirs}) {
        json body = sync_body(device);
        body["events"] = events_block(0, 1, json::array({event_row(1, pid(device.id))}));
        // A consent is sent as well, because the download leaves out children without one;
        // otherwise the viewer's own child would be missing too.
        body["consents"] = json::array({{{"number", 1},
                                         {"participant", pid(device.id)},
                                         {"accepted_at", "2027-01-03T06:00:00Z"},
                                         {"text_version", "2"},
                                         {"for_child", true}}});
        ASSERT_EQ(post(*client, "/v1/sync", body, device.token).status, 200);
    }
    const auto events = viewer.get("/page/download/events.csv");
    ASSERT_EQ(events.status, 200);
    EXPECT_NE(events.body.find(pid(mine.id)), std::string::npos);
    EXPECT_EQ(events.body.find(pid(theirs.id)), std::string::npos) << "another site's rows";
    // Withdrawn only after the download, since the downloads page lists children withdrawn later
    // than the file was taken.
    ASSERT_EQ(database_.command({"withdraw", pid(theirs.id)}).exit_code, 0);
    ASSERT_EQ(database_.command({"withdraw", pid(mine.id)}).exit_code, 0);
    EXPECT_EQ(viewer.get("/page/study").body.find(pid(theirs.id)), std::string::npos)
        << "another site's withdrawal";
    const auto downloads = viewer.get("/page/downloads");
    EXPECT_NE(downloads.body.find(pid(mine.id)), std::string::npos) << "withdrawn since the download";
    EXPECT_EQ(downloads.body.find(pid(theirs.id)), std::string::npos);
    // The viewer's attempt to revoke must have left no trace, whatever its status said.
    EXPECT_EQ(database_.value("SELECT count(*) FROM devices WHERE revoked_at IS NOT NULL"), "0");
}

// The account here is a full administrator, only of another study, so the role allows each action
// and the study has to be what stops it.
TEST_F(PageSignIn, AnotherStudysAdministratorReachesNothingOfThisStudy) {
    start();
    auto client = server_->client();
    const Device device = enrol(*client, study_.code);
    json body = sync_body(device);
    body["events"] = events_block(0, 1, json::array({event_row(1, pid("OURS"))}));
    ASSERT_EQ(post(*client, "/v1/sync", body, device.token).status, 200);
    const StudySite other = make_study_site(database_, "Other study");
    make_researcher(database_, other.study, "admin", "admin@other.org");

    PageClient stranger(*server_);
    ASSERT_EQ(stranger.sign_in("admin@other.org", kPassword).status, 303);
    const auto study = stranger.get("/page/study");
    EXPECT_EQ(study.body.find(study_.site), std::string::npos);
    EXPECT_EQ(study.body.find(device.id), std::string::npos);
    EXPECT_EQ(stranger.get("/page/device/" + device.id).status, 404);
    // An administrator may revoke, so there is no 403 as for the viewer: the device is simply not
    // found in this study.
    EXPECT_EQ(stranger.post("/page/device/" + device.id + "/revoke", {}).status, 404);
    // The site is a field of the form and not part of the path, so one from another study is a bad
    // value: 400 where the others give 404.
    EXPECT_EQ(stranger.post("/page/enrol-code", {{"site", study_.site}, {"uses", "1"}, {"days", "1"}}).status,
              400);
    EXPECT_EQ(stranger.post("/page/withdraw", {{"participant", pid("OURS")}}).status, 404);
    // The refused withdrawal must not have removed the row it named.
    EXPECT_EQ(database_.value("SELECT count(*) FROM events WHERE participant = '" + pid("OURS") + "'"), "1");
    // The download itself works and holds this administrator's own study; only the other study's
    // child must be absent.
    const auto events = stranger.get("/page/download/events.csv");
    ASSERT_EQ(events.status, 200);
    EXPECT_EQ(events.body.find(pid("OURS")), std::string::npos);
    EXPECT_EQ(database_.value("SELECT count(*) FROM devices WHERE revoked_at IS NOT NULL"), "0");
}

}  // namespace
}  // namespace server_tests

namespace server_tests {
namespace {

TEST(PageDatabaseDown, ThePageSaysTheDatabaseCannotBeReachedAndWorksAgainOnceItIsBack) {
    OwnCluster cluster;
    // Adds the cluster's address to each command. The arguments are taken by value, so adding to
    // them does not touch the caller's list.
    auto command = [&](std::vector<std::string> arguments, std::vector<std::string> env = {}) {
        arguments.push_back("--database");
        arguments.push_back(cluster.url());
        return run_server_command(arguments, env);
    };
    const std::string study = command({"study", "create", "Down"}).last_word();
    // The password goes in through the environment and not as an argument.
    ASSERT_EQ(command({"researcher", "create", "--study", study, "--role", "admin", "down@study.org"},
                      {"OYUNLAB_PASSWORD=" + std::string(kPassword)})
                  .exit_code,
              0);
    ServerProcess server(cluster.url(), {"--threads", "2"});
    ASSERT_TRUE(server.running()) << server.output();
    PageClient page(server);
    // Done while the database is up: signing in needs it, and the cookie is used again after the
    // stop and the restart.
    ASSERT_EQ(page.sign_in("down@study.org", kPassword).status, 303);
    ASSERT_EQ(page.get("/page/study").status, 200);

    ASSERT_TRUE(cluster.stop());
    // More requests than the server's two threads, so a failure that shows only on a later request
    // has a chance to appear.
    for (int i = 0; i < 3; ++i) {
        const auto down = page.get("/page/study");
        EXPECT_EQ(down.status, 503);
        EXPECT_NE(down.body.find("Veritabanına şu an ulaşılamıyor"), std::string::npos) << down.body;
    }
    // The form gets the same 503 as a page. Sessions are kept in the database, so without it the
    // server cannot tell who is asking and must not answer as if the session were gone.
    EXPECT_EQ(page.post("/page/withdraw", {{"participant", pid("1")}}).status, 503);

    ASSERT_TRUE(cluster.start());
    // Neither the server nor the sign-in is renewed: the same process must connect again and still
    // find the session that the cluster kept.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page.get("/page/study").status, 200) << "answer " << i << " once it is back";
}

// An account's address is kept as sign-in looks it up: an address typed with spaces or
// capitals at creation still signs in, and text that is no address is refused.
TEST_F(PageSignIn, AnAccountIsCreatedUnderTheAddressSignInLooksUpAndANonAddressIsRefused) {
    start();
    struct Case {
        std::string typed, stored;  ///< stored empty: refused
    };
    const std::vector<Case> cases = {
        {" spaced@a.org", "spaced@a.org"},
        {"tabbed@a.org\t", "tabbed@a.org"},
        {"Mixed@Case.ORG", "mixed@case.org"},
        {" SPACED@a.org ", ""} /* the first, again */,
        {"no-at-sign", ""},
        {"two@@a.org", ""},
        {"a b@a.org", ""},
        {"@a.org", ""},
        {"nobody@", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        const CommandResult made =
            run_server_command({"researcher", "create", "--study", study_.study, "--role", "admin", c.typed,
                                "--database", database_.url()},
                               {"OYUNLAB_PASSWORD=" + std::string(kPassword)});
        if (c.stored.empty()) {
            EXPECT_EQ(made.exit_code, 1) << "\"" << c.typed << "\": " << made.output;
            EXPECT_FALSE(made.errors.empty()) << c.typed;
            continue;
        }
        ASSERT_EQ(made.exit_code, 0) << c.typed << ": " << made.errors;
        EXPECT_EQ(database_.value("SELECT count(*) FROM researchers WHERE email = '" + c.stored + "'"), "1")
            << c.typed;
        // A new client for each sign-in, so that a session from an earlier one cannot be what lets
        // it in.
        PageClient page(*server_);
        EXPECT_EQ(page.sign_in(c.stored, kPassword).status, 303) << c.typed;
        PageClient typed_again(*server_);
        EXPECT_EQ(typed_again.sign_in(c.typed, kPassword).status, 303) << "typed as at creation: " << c.typed;
    }
    // One account from start() and three from the cases with a stored address make 4, so the
    // refused cases left no row behind.
    EXPECT_EQ(database_.value("SELECT count(*) FROM researchers"), "4") << "admin@study.org and three";
}

// Many wrong passwords sent at once: the wait lets one through per waiting period, checked
// and counted, and refuses the others unchecked.
TEST_F(PageSignIn, AttemptsMadeAtOnceHaveOneGuessCheckedPerWaitAndEachCheckedOneCounted) {
    // A wait far longer than any round of requests takes, however loaded the machine.
    start({"--sign-in-wait", "600", "--threads", "12"});
    // As many as the server has threads, so that the attempts can be handled at the same time and
    // not one after another.
    constexpr int kAttempts = 12;
    // Fetches every sign-in page first, so that only the posts race, then sends them together and
    // counts the answers by status. Both rounds run the same code against whatever the database
    // holds by then.
    const auto round = [&] {
        std::vector<std::unique_ptr<PageClient>> pages;
        for (int i = 0; i < kAttempts; ++i) {
            pages.push_back(std::make_unique<PageClient>(*server_));
            pages.back()->get("/page/sign-in");
        }
        std::vector<std::future<PageClient::Answer>> sent;
        for (int i = 0; i < kAttempts; ++i)
            sent.push_back(std::async(std::launch::async, [&pages, i] {
                // Each task uses a client of its own, picked by index. The tasks refer to pages,
                // which lives until every answer has been collected.
                return pages[i]->post("/page/sign-in", {{"email", "admin@study.org"},
                                                        {"password", "wrong " + std::to_string(i)}});
            }));
        // Both statuses start at 0 so that at() finds them even if none came. An unexpected status
        // gets its own key and leaves the two expected counts short.
        std::map<int, int> statuses = {{401, 0}, {429, 0}};
        std::vector<int> waits;
        for (auto& answer : sent) {
            const PageClient::Answer got = answer.get();
            ++statuses[got.status];
            // Only the checked guess starts a wait; the refused ones would report what remains of
            // it.
            if (got.status == 401) waits.push_back(retry_after(got));
        }
        return std::make_pair(statuses, waits);
    };

    const auto [first, first_waits] = round();
    EXPECT_EQ(first.at(401), 1) << "one guess checked";
    EXPECT_EQ(first.at(429), kAttempts - 1) << "the others refused unchecked";
    EXPECT_EQ(first_waits, std::vector<int>{600});
    EXPECT_EQ(database_.value("SELECT failures FROM sign_in_failures"), "1");
    EXPECT_EQ(database_.value("SELECT failures FROM sign_in_addresses"), "1")
        << "the refused ones count for nothing";

    // The wait has passed (set so in the database rather than waited out).
    database_.query("UPDATE sign_in_failures SET wait_until = now() RETURNING 1");
    const auto [second, second_waits] = round();
    EXPECT_EQ(second.at(401), 1);
    EXPECT_EQ(second.at(429), kAttempts - 1);
    // Doubling 600 gives 1200, which is cut to the limit of 900.
    EXPECT_EQ(second_waits, std::vector<int>{900}) << "600 doubled, up to the longest wait";
    EXPECT_EQ(database_.value("SELECT failures FROM sign_in_failures"), "2");
    // Two failures are far below the thirty that cap an address, so the refusals in both rounds
    // come from the account's wait.
    EXPECT_EQ(database_.value("SELECT failures FROM sign_in_addresses"), "2");
}

}  // namespace
}  // namespace server_tests
