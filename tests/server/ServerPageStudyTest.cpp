// The researchers' page against the database after simulated devices synced: the study
// page's counts, a download loaded back, an enrolment code made on the page that enrols,
// and a withdrawal from the page reaching a device's next sync.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>

#include "PageClient.h"

namespace server_tests {
namespace {

// Compares what researchers see with what devices sent. The fixture makes one study with two
// sites, starts the server and enrols a device at each site; sync_devices() then sends a fixed set
// of plays and one consent, and a signed-in PageClient reads the result. Expected figures come
// mostly from SQL over the stored rows, so a page fed by a summary that has drifted from them is
// noticed. Withdrawals run through many of the tests, because they take away rows already counted.
// The last two tests look at the summaries themselves, after an upgrade and after devices and
// withdrawals have raced.
constexpr const char* kPassword = "a long pass phrase";

// Takes a complete row from event_row and replaces the fields that the counts depend on: the game
// and the day.
json play_event(std::int64_t number, const std::string& participant, std::int64_t play,
                const std::string& game, const std::string& kind, const std::string& day = "2027-01-03") {
    json row = event_row(number, participant, play, kind);
    row["game"] = game;
    // The time of day is fixed, and 09:14 at +03:00 is 06:14 UTC, so the event falls on the same
    // date in either zone.
    row["wall_time"] = day + "T09:14:05.250+03:00";
    return row;
}

// Consents are numbered apart from events: P-A's consent and P-A's first event are both number 1.
json consent(std::int64_t number, const std::string& participant) {
    return {{"number", number},
            {"participant", participant},
            {"accepted_at", "2027-01-03T06:00:00Z"},
            {"text_version", "2"},
            {"for_child", true}};
}

// The server runs without extra options in each of these tests, so everything is started in SetUp.
// Events are not sent there, since some tests need devices that have synced nothing yet.
class PageStudy : public ::testing::Test {
protected:
    // The order is fixed by what each step uses: a site before its code, the server before the
    // enrolments that go through it. If an ASSERT fails here, GoogleTest does not run the test's
    // body.
    void SetUp() override {
        study_ = make_study_site(database_, "Playground study");
        second_site_ =
            database_.command({"site", "create", "--study", study_.study, "Second school"}).last_word();
        make_researcher(database_, study_.study, "admin", "admin@study.org");
        server_ = std::make_unique<ServerProcess>(database_.url());
        ASSERT_TRUE(server_->running()) << server_->output();
        client_ = server_->client();
        first_ = enrol(*client_, study_.code, "tablet one");
        // study_ holds a code for the first site only, so the second device needs one made for its
        // own site.
        second_ = enrol(*client_, database_.command({"enrol-code", "--site", second_site_}).last_word(),
                        "tablet two");
        // An empty id means that the enrolment failed; the later paths and queries would otherwise
        // be built from it.
        ASSERT_FALSE(first_.id.empty());
        ASSERT_FALSE(second_.id.empty());
    }

    /// The first site: two children, P-A with a consent; Cards played twice (one completed,
    /// one left), Shapes once (completed), over two days. The second: one child, no consent.
    void sync_devices() {
        json body = sync_body(first_);
        // The block runs up to number 9 but holds eight rows, as number 8 is absent. Tests depend
        // on both figures: 8 events are counted, while the watermark is 9.
        body["events"] =
            events_block(0, 9,
                         json::array({play_event(1, "P-A", 1, "Cards", "play_started", "2027-01-02"),
                                      play_event(2, "P-A", 1, "Cards", "right", "2027-01-02"),
                                      play_event(3, "P-A", 1, "Cards", "completed", "2027-01-02"),
                                      play_event(4, "P-B", 2, "Cards", "play_started"),
                                      play_event(5, "P-B", 2, "Cards", "left"),
                                      play_event(6, "P-B", 3, "Shapes", "play_started"),
                                      play_event(7, "P-B", 3, "Shapes", "wrong"),
                                      play_event(9, "P-B", 3, "Shapes", "completed")}));
        body["consents"] = json::array({consent(1, "P-A")});
        // What the device says it still holds. It is only reported, so these figures need not
        // match the rows sent, and the device page must show them as given.
        body["unsent"] = {{"events", 12}, {"records", 1}, {"consents", 0}};
        ASSERT_EQ(post(*client_, "/v1/sync", body, first_.token).status, 200);
        body = sync_body(second_);
        // Numbering starts again at 1: event numbers belong to a device, so the two devices' rows
        // do not collide.
        body["events"] = events_block(0, 2,
                                      json::array({play_event(1, "P-C", 1, "Throwing", "play_started"),
                                                   play_event(2, "P-C", 1, "Throwing", "right")}));
        ASSERT_EQ(post(*client_, "/v1/sync", body, second_.token).status, 200);
    }

    // Signs in only while the client has no session cookie, so a test can call it again to get a
    // fresh page. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string signed_in_study(PageClient& page) {
        if (page.cookie("oyunlab_session").empty()) {
            EXPECT_EQ(page.sign_in("admin@study.org", kPassword).status, 303);
        }
        const auto study = page.get("/page/study");
        EXPECT_EQ(study.status, 200);
        return study.body;
    }

    long long database_count(const std::string& sql) { return std::stoll(database_.value(sql)); }

    // Destruction runs from the bottom up, so the client and the server are gone before the
    // database they use.
    TestDatabase database_;
    StudySite study_;
    std::string second_site_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<httplib::Client> client_;
    Device first_, second_;
};

// Runs the same comparison before and after a withdrawal. The second run matters most, since
// counts that were only ever added to would then be too high.
TEST_F(PageStudy, CountsPerSiteAndGameAreTheDatabasesAlsoAfterAWithdrawal) {
    sync_devices();
    PageClient page(*server_);
    // Each site has exactly one device here, so counting rows by device gives the figure the page
    // should show for the site.
    auto check = [&](const std::string& html) {
        for (const auto& [site, device] :
             {std::pair{study_.site, first_.id}, std::pair{second_site_, second_.id}}) {
            SCOPED_TRACE(site);
            EXPECT_EQ(page_count(html, site_row(site), "events"),
                      database_count("SELECT count(*) FROM events WHERE device_id = '" + device + "'"));
            EXPECT_EQ(page_count(html, site_row(site), "children"),
                      database_count("SELECT count(DISTINCT participant) FROM events WHERE device_id = '" +
                                     device + "'"));
            EXPECT_EQ(page_count(html, site_row(site), "consented"),
                      database_count("SELECT count(DISTINCT participant) FROM consents WHERE device_id = '" +
                                     device + "'"));
            EXPECT_EQ(page_count(html, site_row(site), "active_day"), 1);
            for (const char* game : {"Cards", "Shapes", "Throwing"})
                for (const auto& [name, kind] :
                     {std::pair{"started", "play_started"}, std::pair{"completed", "completed"},
                      std::pair{"left", "left"}}) {
                    const long long stored =
                        database_count("SELECT count(*) FROM events WHERE device_id = '" + device +
                                       "' AND game = '" + game + "' AND kind = '" + kind + "'");
                    const long long shown = page_count(html, game_row(site, game), name);
                    // A game nobody played at a site may have no row on the page, for which
                    // page_count gives -1; that counts as zero. Throwing at the first site is such
                    // a case.
                    EXPECT_EQ(shown < 0 ? 0 : shown, stored) << game << " " << name;
                }
        }
    };
    const std::string before = signed_in_study(page);
    check(before);
    // Fixed figures beside the SQL ones: page and database would also agree if rows had been lost
    // before reaching either.
    EXPECT_EQ(page_count(before, site_row(study_.site), "events"), 8);
    EXPECT_EQ(page_count(before, game_row(study_.site, "Cards"), "left"), 1);
    EXPECT_NE(before.find("id=\"events-plot\""), std::string::npos);
    EXPECT_NE(before.find("<polyline class=\"site\" data-site=\"Playground study site\""), std::string::npos);
    EXPECT_NE(before.find("class=\"completed\" data-game=\"Shapes\""), std::string::npos);
    EXPECT_NE(before.find("1 / 1 (100.0%)"), std::string::npos) << "Shapes: one started, one completed";

    // Withdrawn by a separate command while the server keeps running, so the page has to take the
    // change from the database.
    ASSERT_EQ(database_.command({"withdraw", "P-B"}).exit_code, 0);
    const std::string after = signed_in_study(page);
    check(after);
    // P-B had five of the eight rows (4, 5, 6, 7 and 9), which leaves P-A's three.
    EXPECT_EQ(page_count(after, site_row(study_.site), "events"), 3);
    EXPECT_EQ(page_count(after, site_row(study_.site), "children"), 1);
    EXPECT_NE(after.find("data-participant=\"P-B\""), std::string::npos) << "the withdrawal is listed";
}

TEST_F(PageStudy, TheDevicePageShowsWhatTheDeviceReportedAndRevokeStopsItsSync) {
    sync_devices();
    PageClient page(*server_);
    signed_in_study(page);
    const auto device = page.get("/page/device/" + first_.id);
    ASSERT_EQ(device.status, 200);
    // The order is events, records, consents, as the device reported them in its sync.
    EXPECT_NE(device.body.find("data-field=\"unsent\">12, 1, 0<"), std::string::npos) << device.body;
    EXPECT_NE(device.body.find("data-field=\"app_version\">0.1.0<"), std::string::npos);
    // The watermark is the end of the block received, 9, and not the number of rows, 8.
    EXPECT_NE(device.body.find("data-field=\"watermark\">9<"), std::string::npos);
    ASSERT_EQ(page.post("/page/device/" + first_.id + "/revoke", {}).status, 303);
    // The token itself is refused from now on, while the other device's token still works.
    EXPECT_EQ(post(*client_, "/v1/sync", sync_body(first_), first_.token).status, 401);
    EXPECT_EQ(post(*client_, "/v1/sync", sync_body(second_), second_.token).status, 200)
        << "only that device";
}

TEST_F(PageStudy, NamesAndIdsFromOutsideAreShownAsTextNeverAsMarkup) {
    // Holds the characters that matter in text and in attribute values: angle brackets, both
    // quotes and the ampersand. It is used as a site name, a device label and an app version.
    const std::string hostile = "<script>alert(1)</script>\"'&";
    database_.command({"site", "create", "--study", study_.study, hostile});
    const Device device = enrol(*client_, study_.code, hostile);
    json body = sync_body(device);
    body["app_version"] = hostile;
    json row = play_event(1, "P-<b>x</b>", 1, "<i>Game</i>", "play_started");
    body["events"] = events_block(0, 1, json::array({row}));
    ASSERT_EQ(post(*client_, "/v1/sync", body, device.token).status, 200);
    PageClient page(*server_);
    // The study page has to come first: its helper signs in, and the device page is then fetched
    // with that session.
    for (const std::string& path : {std::string("/page/study"), "/page/device/" + device.id}) {
        const std::string html = path == "/page/study" ? signed_in_study(page) : page.get(path).body;
        SCOPED_TRACE(path);
        // This holds for the whole page, so the page's own markup cannot contain a bare script tag
        // either.
        EXPECT_EQ(html.find("<script>"), std::string::npos);
        EXPECT_EQ(html.find("<i>Game"), std::string::npos);
        EXPECT_EQ(html.find("<b>x"), std::string::npos);
        // The full escaped text has to be there, so dropping the name or cutting out its special
        // characters would not pass.
        EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;"), std::string::npos);
    }
}

// Splits at line feeds, removes the carriage return of a CRLF ending and skips empty lines. It
// does not look at quotes, so a row must fit on one line.
std::vector<std::string> csv_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

TEST_F(PageStudy, ADownloadLoadsBackAsTheDatabasesRowsAndItsLogNamesLaterWithdrawals) {
    sync_devices();
    PageClient page(*server_);
    signed_in_study(page);
    const auto events = page.get("/page/download/events.csv");
    ASSERT_EQ(events.status, 200);
    EXPECT_EQ(events.header("Transfer-Encoding"), "chunked") << "streamed";
    const auto lines = csv_lines(events.body);
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 looks only at the start of the string, so this means "starts with".
    EXPECT_EQ(lines[0].rfind("site,device_id,", 0), 0u) << lines[0];
    // The study requires consent: only P-A's rows.
    EXPECT_EQ(static_cast<long long>(lines.size() - 1),
              database_count("SELECT count(*) FROM events WHERE participant = 'P-A'"));
    // Each row must carry the first site and the first device, the only place where P-A played.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(study_.site + "," + first_.id + ",", 0), 0u) << lines[i];
    const auto json_plays = page.get("/page/download/plays.json");
    ASSERT_EQ(json_plays.status, 200);
    // With exceptions turned off, parse() marks bad input as discarded instead of throwing, so a
    // broken file fails as an ordinary check.
    EXPECT_FALSE(json::parse(json_plays.body, nullptr, false).is_discarded());
    const auto codebook = page.get("/page/download/codebook.csv");
    ASSERT_EQ(codebook.status, 200);
    const auto described = csv_lines(codebook.body);
    ASSERT_GT(described.size(), 3u);
    EXPECT_EQ(described[1].rfind("all,site,", 0), 0u) << described[1];
    EXPECT_EQ(described[2].rfind("all,device_id,", 0), 0u) << described[2];

    // Has to come after the downloads: the log names children withdrawn since a file was taken.
    ASSERT_EQ(database_.command({"withdraw", "P-A"}).exit_code, 0);
    const auto log = page.get("/page/downloads");
    ASSERT_EQ(log.status, 200);
    // One entry for each file fetched above: events, plays and the codebook.
    EXPECT_EQ(database_.value("SELECT count(*) FROM downloads"), "3");
    // The two raw strings join into one pattern for the row of events.csv. Group 1 is the
    // download's number and group 2 the list of children withdrawn since.
    const std::regex first_download(
        R"re(<tr data-download="(\d+)"><td>admin@study.org</td><td>events.csv</td>)re"
        R"re(<td>[^<]+</td><td class="withdrawn-since">([^<]*)</td>)re");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(log.body, found, first_download)) << log.body;
    // The cell must hold P-A and nothing else.
    EXPECT_EQ(found[2], "P-A");
}

TEST_F(PageStudy, AnEnrolmentCodeMadeOnThePageEnrolsADeviceInItsSite) {
    PageClient page(*server_);
    signed_in_study(page);
    // A single use, so that the second enrolment below shows the limit being kept.
    const auto made = page.post("/page/enrol-code", {{"site", second_site_}, {"uses", "1"}, {"days", "3"}});
    ASSERT_EQ(made.status, 200) << made.body;
    std::smatch code;
    ASSERT_TRUE(std::regex_search(
        made.body, code, std::regex(R"re(<code class="big" id="enrol-code">([A-Z0-9-]+)</code>)re")));
    EXPECT_NE(made.body.find("<svg id=\"enrol-qr\""), std::string::npos);
    EXPECT_NE(made.body.find("<path fill=\"#000\" d=\"M"), std::string::npos) << "the QR code has modules";
    // code[1] is the text cut out of the page, so this proves that the code a researcher reads
    // there is the one that works.
    const Reply enrolled =
        post(*client_, "/v1/enrol", {{"code", code[1]}, {"app_version", "0.1.0"}, {"label", "new"}});
    ASSERT_EQ(enrolled.status, 200) << enrolled.body.dump();
    // The code was made for the second site, and the device must land there and not at the first.
    EXPECT_EQ(enrolled.body["site"], second_site_);
    EXPECT_EQ(
        post(*client_, "/v1/enrol", {{"code", code[1]}, {"app_version", "0.1.0"}, {"label", "again"}}).status,
        410)
        << "one use";
    // A code with no uses could never enrol a device, so the form is refused.
    EXPECT_EQ(page.post("/page/enrol-code", {{"site", second_site_}, {"uses", "0"}, {"days", "3"}}).status,
              400);
}

// Follows a withdrawal the whole way round: from the page to the stored rows, out to a device with
// its next sync, and back as receipts that empty the list of devices still to confirm.
TEST_F(PageStudy, AWithdrawalFromThePageReachesTheDevicesNextSyncAndItsReceiptClearsThePage) {
    sync_devices();
    PageClient page(*server_);
    signed_in_study(page);
    const auto withdrawn = page.post("/page/withdraw", {{"participant", "P-A"}});
    ASSERT_EQ(withdrawn.status, 200) << withdrawn.body;
    // The 3 is the number of P-A's events, numbers 1 to 3 of the first device.
    EXPECT_NE(withdrawn.body.find("P-A: 3 "), std::string::npos) << withdrawn.body;
    EXPECT_NE(withdrawn.body.find(first_.id), std::string::npos) << "the devices still to confirm";
    EXPECT_EQ(database_.value("SELECT count(*) FROM events WHERE participant = 'P-A'"), "0");
    EXPECT_EQ(database_.value("SELECT count(*) FROM consents WHERE participant = 'P-A'"), "0");
    EXPECT_EQ(page.post("/page/withdraw", {{"participant", "P-NOBODY"}}).status, 404);

    // An ordinary sync with nothing new in it: the device need not ask for withdrawals, they come
    // with the answer.
    const Reply reply = post(*client_, "/v1/sync", sync_body(first_), first_.token);
    ASSERT_EQ(reply.status, 200);
    ASSERT_EQ(reply.body["withdrawals"].size(), 1u) << reply.body.dump();
    EXPECT_EQ(reply.body["withdrawals"][0]["participant"], "P-A");
    // Kept in a named string because the match results point into it. Assigning a new page to it
    // later makes the old results unusable, so the search is run again before they are read.
    std::string study = signed_in_study(page);
    std::smatch pending;
    // In this regex syntax a dot does not match a line break, so the pattern finds the row only if
    // it stands on one line up to the pending cell.
    const std::regex row(R"re(<tr data-participant="P-A">.*?<td class="pending">([^<]*)</td>)re");
    ASSERT_TRUE(std::regex_search(study, pending, row));
    EXPECT_NE(pending[1].str().find(first_.id), std::string::npos);

    // Both devices confirm, including the second, which never sent a row of P-A. The check below
    // expects the page to say that all have done so.
    for (const Device& device : {first_, second_}) {
        json receipt = sync_body(device);
        receipt["receipts"] =
            json::array({{{"withdrawal", reply.body["withdrawals"][0]["id"]}, {"held", true}}});
        receipt["withdrawal_cursor"] = reply.body["withdrawals"][0]["id"];
        ASSERT_EQ(post(*client_, "/v1/sync", receipt, device.token).status, 200);
    }
    study = signed_in_study(page);
    ASSERT_TRUE(std::regex_search(study, pending, row));
    EXPECT_EQ(pending[1].str(), "hepsi onayladı") << "every device confirmed";
}

// Builds an older database from the migration files themselves, puts rows in it and upgrades it.
// No device syncs afterwards, so the figures on the page can only come from the upgrade having
// counted the old rows.
TEST(PageSummaries, ADatabaseOfAnOlderVersionGetsItsSummariesFromTheRowsItHolds) {
    TestDatabase database;
    // The schema as it was before the page: every migration numbered below 4, with rows.
    std::string schema =
        "CREATE TABLE schema_version (version integer PRIMARY KEY, name text NOT NULL, applied_at "
        "timestamptz NOT "
        "NULL DEFAULT now());";
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(OYUNLAB_TEST_SOURCE_DIR) + "/src/server/migrations"))
        if (entry.path().extension() == ".sql" &&
            std::stoi(entry.path().filename().string().substr(0, 4)) < 4)
            files.push_back(entry.path());
    // A directory is listed in no particular order, but migrations have to run by number. The
    // names start with four digits, so sorting them as text sorts them by number.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // Each file's SQL is followed by its entry in schema_version; a name starting 0003 is
        // recorded as version 3. The migrate command then takes these as done and goes on from 4.
        schema += text.str() + ";INSERT INTO schema_version (version, name) VALUES (" +
                  std::to_string(std::stoi(file.filename().string().substr(0, 4))) + ", '" +
                  file.stem().string() + "');";
    }
    // Three events of two children. The third has no wall time, which decides the count by day at
    // the end.
    database.query(
        schema +
        "INSERT INTO studies (id, name) VALUES ('S-OLD', 'Old'); INSERT INTO sites (id, study_id, name) "
        "VALUES ('T-OLD', 'S-OLD', 'Old site'); INSERT INTO devices (id, site_id, token_hash) VALUES "
        "('D-OLD', 'T-OLD', '\\x00'); INSERT INTO events (device_id, number, participant, record, play, "
        "game, kind, time_ms, wall_time) VALUES ('D-OLD', 1, 'P-1', 1, 1, 'Cards', 'play_started', 0, "
        "'2027-01-02T10:00:00+03:00'), ('D-OLD', 2, 'P-1', 1, 1, 'Cards', 'completed', 5, "
        "'2027-01-02T10:00:05+03:00'), ('D-OLD', 3, 'P-2', 2, 2, 'Shapes', 'play_started', 0, NULL) "
        "RETURNING 1");
    ASSERT_EQ(database.command({"migrate"}).exit_code, 0);
    // Made only after migrating, so that the account is created in the current schema.
    make_researcher(database, "S-OLD", "admin", "old@study.org");
    ServerProcess server(database.url());
    ASSERT_TRUE(server.running()) << server.output();
    PageClient page(server);
    ASSERT_EQ(page.sign_in("old@study.org", kPassword).status, 303);
    const std::string html = page.get("/page/study").body;
    EXPECT_EQ(page_count(html, site_row("T-OLD"), "events"), 3);
    EXPECT_EQ(page_count(html, site_row("T-OLD"), "children"), 2);
    EXPECT_EQ(page_count(html, game_row("T-OLD", "Cards"), "completed"), 1);
    EXPECT_EQ(page_count(html, game_row("T-OLD", "Shapes"), "started"), 1);
    // The events at 10:00:00 and 10:00:05 carry that day. The third has no wall time and is placed
    // by when it was received, so it is not among these.
    EXPECT_EQ(database.value("SELECT events FROM device_event_days WHERE day = '2027-01-02'"), "2")
        << "the device's own day of its wall time";
}

TEST_F(PageStudy, SummariesEqualTheRowsAfterRacingResendsAndWithdrawals) {
    // Six devices of one site push batches twice each (a resend is a duplicate) while
    // children are withdrawn; whatever the interleaving, the summaries are the rows.
    std::vector<Device> devices;
    for (int i = 0; i < 6; ++i) devices.push_back(enrol(*client_, study_.code, "racer"));
    // Sends 8 batches of 40, so 320 events per device. It reports trouble by returning false, and
    // the test checks that once the thread has finished.
    auto push = [&](const Device& device, int index) {
        // Each thread opens its own client, so the devices do not queue behind one connection.
        auto client = server_->client();
        for (int batch = 0; batch < 8; ++batch) {
            json rows = json::array();
            for (int n = 1; n <= 40; ++n) {
                // Batch 0 holds numbers 1 to 40, batch 1 holds 41 to 80, matching the block limits
                // of batch * 40 and batch * 40 + 40.
                const std::int64_t number = batch * 40 + n;
                const std::string kinds[] = {"play_started", "right", "completed", "left"};
                // Everything follows from the number, so a resend is identical. Number 7 of device
                // 0 is child P-0-2, play 2, Shapes, left, on 2027-01-02.
                rows.push_back(play_event(number,
                                          "P-" + std::to_string(index) + "-" + std::to_string(number % 5),
                                          number / 4 + 1, number % 8 < 4 ? "Cards" : "Shapes",
                                          kinds[number % 4], "2027-01-0" + std::to_string(1 + number % 3)));
            }
            json body = sync_body(device);
            body["events"] = events_block(batch * 40, batch * 40 + 40, rows);
            // The second sending must be accepted like the first and add nothing; if it were
            // counted again, the summaries would exceed the rows.
            for (int twice = 0; twice < 2; ++twice)
                if (post(*client, "/v1/sync", body, device.token).status != 200) return false;
        }
        return true;
    };
    std::vector<std::future<bool>> pushes;
    for (int i = 0; i < 6; ++i) pushes.push_back(std::async(std::launch::async, push, devices[i], i));
    // Runs while the devices are still sending. Rows of the withdrawn child that arrive afterwards
    // must be kept out too, not just the earlier ones deleted.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(database_.command({"withdraw", "P-" + std::to_string(i) + "-2"}).exit_code, 0);
    // get() waits for each thread, so the comparisons below see a database that has come to rest.
    for (auto& pushed : pushes) EXPECT_TRUE(pushed.get());

    // The full join keeps days found on one side only, and IS DISTINCT FROM treats their missing
    // value as a difference. Summary rows of 0 are left out, since no event rows stand against
    // them.
    EXPECT_EQ(
        database_.value("SELECT count(*) FROM (SELECT device_id, event_day(wall_time, received_at) AS day, "
                        "count(*) AS events FROM events GROUP BY 1, 2) r FULL JOIN (SELECT * FROM "
                        "device_event_days WHERE events <> 0) s USING (device_id, day) WHERE r.events IS "
                        "DISTINCT FROM s.events"),
        "0");
    // The same comparison for plays. Only the three counted kinds are taken from the events: a
    // game with nothing but right answers would give a row of zeros that the summary side leaves
    // out.
    EXPECT_EQ(database_.value(
                  "SELECT count(*) FROM (SELECT device_id, coalesce(game, '') AS game, count(*) FILTER "
                  "(WHERE kind = 'play_started') AS started, count(*) FILTER (WHERE kind = 'completed') AS "
                  "completed, count(*) FILTER (WHERE kind = 'left') AS left_early FROM events WHERE kind "
                  "IN ('play_started', 'completed', 'left') GROUP BY 1, 2) r FULL JOIN (SELECT * FROM "
                  "device_game_plays WHERE started + completed + left_early <> 0) s USING (device_id, "
                  "game) WHERE (r.started, r.completed, r.left_early) IS DISTINCT FROM (s.started, "
                  "s.completed, s.left_early)"),
              "0");
    // Looks for children still counted at a site where no event of theirs remains.
    EXPECT_EQ(database_.value(
                  "SELECT count(*) FROM site_participants p WHERE NOT EXISTS (SELECT 1 FROM events e "
                  "JOIN devices d ON d.id = e.device_id WHERE d.site_id = p.site_id AND e.participant = "
                  "p.participant)"),
              "0")
        << "a withdrawn child is no longer counted";
    // The pattern needs -2 at the end, so it covers the withdrawn child of each device but not
    // P-2-1, a child of device 2.
    EXPECT_EQ(database_.value("SELECT count(*) FROM events WHERE participant LIKE 'P-%-2'"), "0");
    PageClient page(*server_);
    // The fixture's own two devices have sent nothing in this test, so the events in the database
    // all belong to this one site and can be counted without a filter.
    EXPECT_EQ(page_count(signed_in_study(page), site_row(study_.site), "events"),
              std::stoll(database_.value("SELECT count(*) FROM events")));
}

}  // namespace
}  // namespace server_tests
