// The research team's export from the server: the device export's columns with the site and
// the device, only children with a consent when the study asks for it, streamed in parts.
#include <gtest/gtest.h>

#include <sstream>

#include "ServerHarness.h"
#include "research/ExportColumns.h"

namespace server_tests {
namespace {

// An empty participant is sent as JSON null, which makes the consent one for the whole device
// instead of one child.
json consent(std::int64_t number, const std::string& participant, bool for_child) {
    return {{"number", number},
            {"participant", participant.empty() ? json(nullptr) : json(participant)},
            {"accepted_at", "2027-01-03T06:00:00Z"},
            {"text_version", "2"},
            {"for_child", for_child}};
}

// Takes CRLF and LF endings alike, and a newline at the very end adds no line: "a\r\nb\r\n" gives
// two. It knows nothing of quoting, so a line break inside a quoted field would count as a new
// line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Builds the expected header from the same column tables that describe the device's export, so a
// column added there is expected here too. With sent_keys_only the two columns PlayerName and
// PlayerInfo are left out, as the records export from the server does not have them.
std::string header_of(const research::ExportTable& table, bool sent_keys_only = false) {
    std::string header = "site,device_id";
    for (const research::ExportColumn& column : table.columns) {
        if (sent_keys_only && (column.key == "PlayerName" || column.key == "PlayerInfo")) continue;
        header += "," + std::string(column.name);
    }
    for (const research::ExportColumn& column : research::export_info_columns())
        header += "," + std::string(column.name);
    return header;
}

// Each test calls start first, since the study's flags differ between tests. The database is
// declared before the server and the client and is therefore destroyed after them.
class ServerExport : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros need it. It leaves four events on the server: three
    // from the first tablet (two of P-C, one of P-N) and one of P-D from the second.
    void start(const std::vector<std::string>& study_flags) {
        study_ = make_study_site(database_, "Export", study_flags);
        server_ = std::make_unique<ServerProcess>(database_.url());
        ASSERT_TRUE(server_->running()) << server_->output();
        client_ = server_->client();
        child_device_ = enrol(*client_, study_.code, "per child");
        whole_device_ = enrol(*client_, study_.code, "once for the device");
        // P-C has a consent of its own, P-N none; the second tablet's consent covers P-D.
        json body = sync_body(child_device_);
        body["events"] =
            events_block(0, 3,
                         json::array({event_row(1, pid("C"), 1, "play_started"),
                                      event_row(2, pid("C"), 1, "completed"), event_row(3, pid("N"))}));
        body["consents"] = json::array({consent(1, pid("C"), true)});
        body["records"] = json::array({{{"record", 1},
                                        {"participant", pid("C")},
                                        {"revision", 1},
                                        {"keys", {{"True", "4"}, {"PlayerAge", "6"}}}}});
        ASSERT_EQ(post(*client_, "/v1/sync", body, child_device_.token).status, 200);
        // Builds the body anew, so that the first tablet's consents and records are not sent again
        // under the second one's identity.
        body = sync_body(whole_device_);
        body["events"] = events_block(0, 1, json::array({event_row(1, pid("D"))}));
        body["consents"] = json::array({consent(1, "", false)});
        ASSERT_EQ(post(*client_, "/v1/sync", body, whole_device_.token).status, 200);
    }

    // An empty kind adds no flag, which makes the command export the records.
    CommandResult exported(const std::string& kind, const std::string& format = "csv") {
        std::vector<std::string> arguments{"export", "--study", study_.study, "--format", format};
        if (!kind.empty()) arguments.push_back("--" + kind);
        return database_.command(arguments);
    }

    TestDatabase database_;
    StudySite study_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<httplib::Client> client_;
    Device child_device_, whole_device_;
};

TEST_F(ServerExport, EachExportHasTheDevicesColumnsLedByTheSiteAndTheDevice) {
    start({});
    const std::vector<std::pair<std::string, const research::ExportTable*>> kinds = {
        {"events", &research::events_table()},
        {"plays", &research::plays_table()},
        {"consents", &research::consents_table()},
        {"", &research::records_table()},
    };
    for (const auto& [kind, table] : kinds) {
        const CommandResult result = exported(kind);
        ASSERT_EQ(result.exit_code, 0) << kind << ": " << result.errors;
        const auto lines = lines_of(result.output);
        ASSERT_FALSE(lines.empty()) << kind;
        // Only the records export, the one with the empty kind, lacks the two player columns.
        EXPECT_EQ(lines[0], header_of(*table, kind.empty())) << kind;
        EXPECT_GE(lines.size(), 2u) << kind;
    }
    const auto plays = lines_of(exported("plays").output);
    ASSERT_EQ(plays.size(), 3u);  // P-C's play and P-D's: P-N has no consent
    // The order of the two plays is not relied on: the row is picked by its participant.
    const std::string& child_play = plays[1].find(pid("C")) != std::string::npos ? plays[1] : plays[2];
    EXPECT_NE(child_play.find(study_.site + "," + child_device_.id + ",1," + pid("C") + ",1,Cards,"),
              std::string::npos)
        << child_play;
    // P-C's two events belong to play 1 and become a single row, whose outcome comes from the
    // second event.
    EXPECT_NE(child_play.find(",completed,"), std::string::npos) << child_play;
    const auto records = lines_of(exported("").output);
    ASSERT_EQ(records.size(), 2u);
    // The values stand in the order of the export's columns, not in the order of the keys sent:
    // PlayerAge 6 comes before True 4, and columns without a value stay empty.
    EXPECT_NE(records[1].find(study_.site + "," + child_device_.id + ",1,,,,6,4,"), std::string::npos)
        << records[1];
}

TEST_F(ServerExport, AStudyThatRequiresConsentExportsOnlyChildrenWithAConsentRow) {
    start({});
    const std::string csv = exported("events").output;
    const json parsed = json::parse(exported("events", "json").output);

    EXPECT_NE(csv.find("," + pid("C") + ","), std::string::npos);
    EXPECT_NE(csv.find("," + pid("D") + ","), std::string::npos)
        << "the consent given once for the device covers it";
    // Looks through the whole text and not just one column, so P-N must not turn up anywhere in
    // it.
    EXPECT_EQ(csv.find(pid("N")), std::string::npos) << csv;
    // Two events of P-C and one of P-D; the fourth, P-N's, is held back.
    ASSERT_EQ(parsed["rows"].size(), 3u);
    EXPECT_EQ(parsed["rows"][0]["site"], study_.site);
    // Both tablets have an event 1, so this holds whichever of them comes first.
    EXPECT_EQ(parsed["rows"][0]["event"], 1);
}

TEST_F(ServerExport, TheStimulusAndTheAnswerOfAnEventReachTheExportAsSent) {
    start({});
    json answered = event_row(4, pid("C"), 1, "wrong");
    answered["stimulus"] = "card:s1_04:cat/fish/bird/rabbit";
    answered["answer"] = "card:fish";
    json body = sync_body(child_device_);
    // The first tablet has already sent events 1 to 3, so its next block runs from 3 to 4.
    body["events"] = events_block(3, 4, json::array({answered}));
    ASSERT_EQ(post(*client_, "/v1/sync", body, child_device_.token).status, 200);

    const json parsed = json::parse(exported("events", "json").output);

    ASSERT_EQ(parsed["rows"].size(), 4u);
    for (const json& row : parsed["rows"]) {
        // Event numbers start again on each device, so the row is identified by number and device
        // together. The other rows were sent without a stimulus and must show null, not an empty
        // text.
        if (row["event"] != 4 || row["device_id"] != child_device_.id) {
            EXPECT_TRUE(row["stimulus"].is_null()) << row;
            continue;
        }
        EXPECT_EQ(row["stimulus"], "card:s1_04:cat/fish/bird/rabbit");
        EXPECT_EQ(row["answer"], "card:fish");
        EXPECT_EQ(row["kind"], "wrong");
    }
}

// P-N has no consent and is missing from the export of a study that asks for one; with this flag
// the same child appears.
TEST_F(ServerExport, AStudyWithoutConsentExportsEveryChild) {
    start({"--no-consent"});
    EXPECT_NE(exported("events").output.find("," + pid("N") + ","), std::string::npos);
}

TEST_F(ServerExport, ALargeExportIsStreamedWholeInBothFormats) {
    start({"--no-consent"});
    // Past several cursor fetches, in batches as a device sends them.
    constexpr int kBatches = 7;
    for (int batch = 0; batch < kBatches; ++batch) {
        json rows = json::array();
        // Carries on after the three events from start: the first batch is 4 to 2003, the second
        // 2004 to 4003 and the last ends at 14003. Each batch is a play of its own, from 2 on.
        for (int i = 1; i <= 2000; ++i) rows.push_back(event_row(3 + batch * 2000 + i, pid("N"), 2 + batch));
        json body = sync_body(child_device_);
        body["events"] = events_block(3 + batch * 2000, 3 + (batch + 1) * 2000, rows);
        ASSERT_EQ(post(*client_, "/v1/sync", body, child_device_.token).status, 200);
    }
    const CommandResult csv = exported("events");
    const CommandResult as_json = exported("events", "json");

    ASSERT_EQ(csv.exit_code, 0) << csv.errors;
    // Three events of the first tablet, one of the second and 7 * 2000 more make 14004 rows; the
    // CSV has one line more for its header.
    const std::size_t rows = 3 + 1 + kBatches * 2000;
    EXPECT_EQ(lines_of(csv.output).size(), rows + 1);
    // The count goes to standard error, which keeps standard output pure data.
    EXPECT_NE(csv.errors.find(std::to_string(rows) + " rows written"), std::string::npos) << csv.errors;
    // Output cut off between two parts would not parse; it then gives a discarded value instead of
    // an exception.
    const json parsed = json::parse(as_json.output, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    EXPECT_EQ(parsed["rows"].size(), rows);
    std::int64_t highest = 0;
    for (const json& row : parsed["rows"]) highest = std::max(highest, row["event"].get<std::int64_t>());
    // Together with the row count this shows that the last part arrived as well.
    EXPECT_EQ(highest, 3 + kBatches * 2000);
}

}  // namespace
}  // namespace server_tests
