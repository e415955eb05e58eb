// The researchers' page with a real device (the oyunlab executable): a code made on the page
// enrols it, its sync fills the page, and a withdrawal made on the page erases the child on
// the device at its next sync, which the page then shows as confirmed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "OwnCluster.h"
#include "PageClient.h"

namespace server_tests {
namespace {

// make_researcher is given no password, so this must equal the one it stores; otherwise the
// sign-ins below do not answer 303.
constexpr const char* kPassword = "a long pass phrase";

// One tablet, played by the desktop executable on a temporary folder of its own. Its state lives
// in the files there and each step is a separate run of the program, so what one run stores is
// what the next one finds. The destructor removes the folder.
class RealDevice {
public:
    RealDevice() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "oyunlab-page-device-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
        // writable buffer.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temp folder for the device");
        folder_ = pattern;
        std::filesystem::create_directories(data());
        std::ofstream(data() + "/oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n";
    }
    ~RealDevice() {
        // The overload with an error code does not throw, which a destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A subfolder, so that the script play() writes beside it is not part of the store that
    // copy_from carries over.
    std::string data() const { return folder_ + "/data"; }

    /// This device's folder becomes a copy of `other`'s (a tablet's store carried elsewhere).
    void copy_from(const RealDevice& other) const {
        // The old store goes first, so no file of this device's earlier life is mixed into the
        // copy. The other device keeps its own store unchanged.
        std::filesystem::remove_all(data());
        std::filesystem::copy(other.data(), data(), std::filesystem::copy_options::recursive);
    }

    /// The device's own command line; its exit code, its output in `output`.
    int run(const std::string& arguments, std::string* output = nullptr) const {
        // The dummy SDL drivers let the program run without a screen or sound card. Paths are
        // quoted here, but arguments reach the shell as they are, so the caller quotes what needs
        // it. Errors are merged into the output for the failure messages.
        return run_shell("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                             std::string(OYUNLAB_DESKTOP_EXECUTABLE) + "' " + arguments + " --data-dir '" +
                             data() + "' 2>&1",
                         output);
    }

    /// An adult accepts the policy and registers a child, who plays Shapes a little.
    void play(const std::string& name) const {
        // The steps are written to a script that the program plays back without a window. The name
        // goes on a line of its own step, so it must not hold a line break. A failed ASSERT here
        // leaves this method but not the calling test, which notices a missing child through
        // participant().
        const std::string script = folder_ + "/play.script";
        std::ofstream out(script);
        for (const char* step : {"until-scene 5 Entry", "click PolicyAccepted", "answer-gate", "wait 1",
                                 "click GirlClicked", "wait 2"})
            out << step << "\n";
        out << "type inputField " << name << "\nselect dSex 1\nselect dAge 4\n";
        for (const char* step :
             {"click oynaTiklandi", "until-scene 5 Entry 2", "wait 1.6", "click MatchClick",
              "until-scene 5 Match", "wait 3", "hold RouterShapesButton 1", "wait 0.5", "quit"})
            out << step << "\n";
        // Closing writes out the buffered steps before another process reads the file.
        out.close();
        std::string output;
        ASSERT_EQ(run("--headless --script '" + script + "'", &output), 0) << output;
    }

    // Finds the child as a researcher would, in the CSV export, and returns the first ID of the
    // form P-XXXX-XXXX-XXXX. An export without one gives an empty string, which is how the tests
    // see that a child was erased.
    std::string participant() const {
        std::string output;
        run("export --format csv", &output);
        std::smatch found;
        std::regex_search(output, found, std::regex("P-[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}"));
        return found.empty() ? std::string() : found[0].str();
    }

private:
    std::string folder_;
};

std::string local_url(const ServerProcess& server) {
    return "http://127.0.0.1:" + std::to_string(server.port());
}

// Rows name their device, not their study, so the study is reached through the device's site. That
// keeps the counts apart when two studies hold the same child. The table needs device_id and
// participant columns; the count comes back as text, "0" when nothing matches.
std::string count_where(const TestDatabase& database, const std::string& table, const std::string& study,
                        const std::string& child) {
    return database.value("SELECT count(*) FROM " + table +
                          " x JOIN devices d ON d.id = x.device_id JOIN sites s ON s.id = d.site_id "
                          "WHERE s.study_id = '" +
                          study + "' AND x.participant = '" + child + "'");
}

TEST(PageRealDevice, ACodeFromThePageEnrolsTheDeviceAndAWithdrawalFromThePageErasesTheChildThere) {
    TestDatabase database;
    const StudySite study = make_study_site(database, "Real device");
    make_researcher(database, study.study, "admin", "admin@study.org");
    ServerProcess server(database.url());
    ASSERT_TRUE(server.running()) << server.output();
    PageClient page(server);
    ASSERT_EQ(page.sign_in("admin@study.org", kPassword).status, 303);
    page.get("/page/study");
    const auto made = page.post("/page/enrol-code", {{"site", study.site}, {"uses", "1"}, {"days", "1"}});
    std::smatch code;
    ASSERT_TRUE(std::regex_search(made.body, code, std::regex(R"re(id="enrol-code">([A-Z0-9-]+)<)re")));

    RealDevice device;
    // The child plays before the device is enrolled, so the first sync must also send rows older
    // than the enrolment.
    device.play("Deniz");
    const std::string child = device.participant();
    ASSERT_FALSE(child.empty());
    std::string output;
    ASSERT_EQ(device.run("enrol --server http://127.0.0.1:" + std::to_string(server.port()) + " --code " +
                             code[1].str(),
                         &output),
              0)
        << output;
    ASSERT_EQ(device.run("sync", &output), 0) << output;
    const std::string events =
        database.value("SELECT count(*) FROM events WHERE participant = '" + child + "'");
    // With no events, the comparison of the page's count with the table's would hold as 0 against
    // 0 and show nothing.
    ASSERT_NE(events, "0");
    std::string study_page = page.get("/page/study").body;
    // One study with one device fills this database, so the whole table's count is also the
    // site's.
    EXPECT_EQ(page_count(study_page, site_row(study.site), "events"),
              std::stoll(database.value("SELECT count(*) FROM events")));
    EXPECT_EQ(page_count(study_page, site_row(study.site), "children"), 1);

    const auto withdrawn = page.post("/page/withdraw", {{"participant", child}});
    ASSERT_EQ(withdrawn.status, 200) << withdrawn.body;
    const std::string device_id = database.value("SELECT id FROM devices");
    EXPECT_NE(withdrawn.body.find(device_id), std::string::npos) << "the device is still to confirm";

    ASSERT_EQ(device.run("sync", &output), 0) << output;
    EXPECT_EQ(device.participant(), "") << "the child is erased on the device";
    study_page = page.get("/page/study").body;
    std::smatch pending;
    // The dot does not match a line break in this regex syntax, so the row up to its pending cell
    // must be on one line of the page.
    ASSERT_TRUE(std::regex_search(
        study_page, pending,
        std::regex("<tr data-participant=\"" + child + "\">.*?<td class=\"pending\">([^<]*)<")));
    // Turkish for "all have confirmed". One run of sync was enough both to fetch the withdrawal
    // and to report it done.
    EXPECT_EQ(pending[1].str(), "hepsi onayladı") << "the device's receipt reached the page";
    EXPECT_EQ(page_count(study_page, site_row(study.site), "children"), 0);
}

// A tablet that played in study A is moved to study B (its store copied and enrolled there):
// both studies hold the child's rows. A's withdrawal is A's alone.
TEST(PageRealDevice, AWithdrawalFromOneStudysPageLeavesTheSameChildInAnotherStudy) {
    TestDatabase database;
    const StudySite a = make_study_site(database, "A");
    const StudySite b = make_study_site(database, "B");
    make_researcher(database, a.study, "admin", "admin@a.org");
    make_researcher(database, b.study, "admin", "admin@b.org");
    ServerProcess server(database.url());
    ASSERT_TRUE(server.running()) << server.output();

    RealDevice first, moved;
    std::string output;
    ASSERT_EQ(first.run("enrol --server " + local_url(server) + " --code " + a.code, &output), 0) << output;
    for (int visit = 0; visit < 2; ++visit)
        ASSERT_EQ(first.run("--headless --autoplay", &output), 0) << output;
    ASSERT_EQ(first.run("sync", &output), 0) << output;
    // Copied after the sync, so the store holds rows already sent to A. Enrolling the copy with
    // B's code makes it a second device, and its sync must send those rows again, to B.
    moved.copy_from(first);
    ASSERT_EQ(moved.run("enrol --server " + local_url(server) + " --code " + b.code, &output), 0) << output;
    ASSERT_EQ(moved.run("sync", &output), 0) << output;
    const std::string child = first.participant();
    ASSERT_FALSE(child.empty());
    // Taken before the withdrawal, as the figures that A's must drop from and B's must keep.
    const std::string in_a = count_where(database, "events", a.study, child);
    const std::string b_events = count_where(database, "events", b.study, child);
    const std::string b_records = count_where(database, "records", b.study, child);
    ASSERT_NE(in_a, "0");
    ASSERT_NE(b_events, "0") << "the moved tablet sent the child to B";
    const std::string a_device = database.value(
        "SELECT d.id FROM devices d JOIN sites s ON s.id = d.site_id WHERE s.study_id = '" + a.study + "'");
    const std::string b_device = database.value(
        "SELECT d.id FROM devices d JOIN sites s ON s.id = d.site_id WHERE s.study_id = '" + b.study + "'");

    PageClient page_a(server);
    ASSERT_EQ(page_a.sign_in("admin@a.org", kPassword).status, 303);
    page_a.get("/page/study");
    const auto withdrawn = page_a.post("/page/withdraw", {{"participant", child}});
    ASSERT_EQ(withdrawn.status, 200) << withdrawn.body;
    // The blank after the number ends it: a count of 12 is not found in a text that says 120.
    EXPECT_NE(withdrawn.body.find(child + ": " + in_a + " "), std::string::npos)
        << "the count is A's own: " << withdrawn.body;
    std::smatch pending;
    // Captures the element's whole text, so B's device listed beside A's would also fail the
    // comparison.
    ASSERT_TRUE(std::regex_search(withdrawn.body, pending, std::regex("id=\"pending-devices\">([^<]*)<")));
    EXPECT_EQ(pending[1].str(), a_device) << "only A's devices are to confirm";
    EXPECT_EQ(count_where(database, "events", a.study, child), "0");
    EXPECT_EQ(count_where(database, "events", b.study, child), b_events);
    EXPECT_EQ(count_where(database, "records", b.study, child), b_records);

    PageClient page_b(server);
    ASSERT_EQ(page_b.sign_in("admin@b.org", kPassword).status, 303);
    std::string study_b = page_b.get("/page/study").body;
    EXPECT_EQ(study_b.find("data-participant=\"" + child + "\""), std::string::npos)
        << "B made no withdrawal";
    EXPECT_EQ(page_count(study_b, site_row(b.site), "children"), 1);
    EXPECT_NE(page_b.get("/page/device/" + b_device).body.find("data-field=\"withdrawals_pending\">0<"),
              std::string::npos);

    // A's device erases the child; B's device is not asked to, and its next visit of the
    // same child is still stored in B.
    ASSERT_EQ(first.run("sync", &output), 0) << output;
    EXPECT_EQ(first.participant(), "");
    ASSERT_EQ(moved.run("--headless --autoplay", &output), 0) << output;
    ASSERT_EQ(moved.run("sync", &output), 0) << output;
    EXPECT_EQ(moved.participant(), child);
    // Compared as numbers, since as text "9" would come after "10".
    EXPECT_GT(std::stoll(count_where(database, "events", b.study, child)), std::stoll(b_events));
    EXPECT_EQ(database.value("SELECT count(*) FROM withdrawal_receipts WHERE device_id = '" + b_device + "'"),
              "0");
}

// A store moved into study B brings the withdrawal cursor of study A, already past a
// withdrawal B made before: the device is asked about it all the same, and its page counts
// what it has to confirm and nothing else.
TEST(PageRealDevice, ADevicesPendingWithdrawalsAreThoseOfItsStudyItIsAskedToConfirm) {
    TestDatabase database;
    const StudySite a = make_study_site(database, "A");
    const StudySite b = make_study_site(database, "B");
    make_researcher(database, a.study, "admin", "admin@a.org");
    make_researcher(database, b.study, "admin", "admin@b.org");
    ServerProcess server(database.url());
    ASSERT_TRUE(server.running()) << server.output();
    auto client = server.client();
    const Device at_b = enrol(*client, b.code, "tablet of B");
    json rows = sync_body(at_b);
    // One event of child Q makes this tablet a device that B's withdrawal has to ask.
    rows["events"] = events_block(0, 1, json::array({event_row(1, pid("Q"))}));
    ASSERT_EQ(post(*client, "/v1/sync", rows, at_b.token).status, 200);
    // The order matters: B's withdrawal comes before A's, so it gets the lower number, say 1
    // against 2. A device that has synced in A is then past 2, and a plain comparison with its
    // cursor would skip B's.
    ASSERT_EQ(database.command({"withdraw", "--study", b.study, pid("Q")}).exit_code, 0);
    const CommandResult in_a = database.command({"withdraw", "--study", a.study, pid("Z")});
    ASSERT_EQ(in_a.exit_code, 0) << in_a.errors;

    RealDevice first, moved;
    std::string output;
    ASSERT_EQ(first.run("enrol --server " + local_url(server) + " --code " + a.code, &output), 0) << output;
    ASSERT_EQ(first.run("--headless --autoplay", &output), 0) << output;
    ASSERT_EQ(first.run("sync", &output), 0) << output;
    moved.copy_from(first);
    ASSERT_EQ(moved.run("enrol --server " + local_url(server) + " --code " + b.code, &output), 0) << output;
    ASSERT_EQ(moved.run("sync", &output), 0) << output;
    // Study B has two devices by now, so the tablet enrolled through the client is left out to
    // find the moved one.
    const auto device_of = [&](const std::string& study, const std::string& not_this) {
        return database.value(
            "SELECT d.id FROM devices d JOIN sites s ON s.id = d.site_id WHERE s.study_id = '" + study +
            "' AND d.id <> '" + not_this + "'");
    };
    const std::string first_id = device_of(a.study, ""), moved_id = device_of(b.study, at_b.id);

    PageClient page_a(server), page_b(server);
    ASSERT_EQ(page_a.sign_in("admin@a.org", kPassword).status, 303);
    ASSERT_EQ(page_b.sign_in("admin@b.org", kPassword).status, 303);
    // A page without the field gives "missing", so that it cannot pass for a count of 0.
    const auto pending = [](PageClient& page, const std::string& device) {
        const std::string body = page.get("/page/device/" + device).body;
        std::smatch found;
        std::regex_search(body, found, std::regex("data-field=\"withdrawals_pending\">([^<]*)<"));
        return found.empty() ? std::string("missing") : found[1].str();
    };
    EXPECT_EQ(pending(page_a, first_id), "0") << "A's own withdrawal was confirmed; B's is not A's";
    EXPECT_EQ(pending(page_b, moved_id), "0") << "the moved store was asked about B's withdrawal";
    EXPECT_EQ(pending(page_b, at_b.id), "1") << "the tablet of B has not synced since";
    // A count of 0 pending could also mean that the device was never asked; its receipt for Q
    // shows that it was asked and answered.
    EXPECT_EQ(database.value("SELECT count(*) FROM withdrawal_receipts r JOIN withdrawals w ON w.id = "
                             "r.withdrawal_id WHERE r.device_id = '" +
                             moved_id + "' AND w.participant = '" + pid("Q") + "'"),
              "1");
}

}  // namespace
}  // namespace server_tests
