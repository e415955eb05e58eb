/*
 * Exports five stored records with difficult names and reads the result back to check that the
 * values survive. awkward_records fills a store in a temporary folder, export_csv or export_json
 * turns it into text, and parse_csv or the JSON library takes that text apart again.
 * expect_round_trip holds the expected values for both the direct call and the run of the real
 * command, so the two must produce the same table.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "reports/RecordExport.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

/// An RFC 4180 reader written here, independent of the writer under test: fields split
/// by commas, records by CRLF, quoted fields may hold commas, CRLF, LF and doubled quotes.
Table parse_csv(const std::string& text) {
    Table rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one, so this case must come before the
            // closing quote below, and ++i skips the second. The field "Can ""Kaptan"" Öz" yields
            // Can "Kaptan" Öz.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            EXPECT_TRUE(field.empty()) << "a quote inside an unquoted field at byte " << i;
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Outside quotes a CRLF ends the field and the record together, so an empty last field
            // is still counted.
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "a bare line feed outside quotes at byte " << i;
            field += c;
        }
    }
    EXPECT_FALSE(quoted) << "an unterminated quoted field";
    // Anything left over here never reached rows, so that record would be missing from the result.
    EXPECT_TRUE(field.empty() && row.empty()) << "the last record lacks its CRLF";
    return rows;
}

// Entry n - 1 is the name of record n. The names cover a comma, quotes, a bare line feed, a CRLF
// that must not end the record, and a plain word.
const std::vector<std::string> kNames = {"Ayşe, Nur", "Can \"Kaptan\" Öz", "İki\nSatır", "Çağrı\r\nĞüler",
                                         "plain"};

engine::PrefsStore::Snapshot awkward_records() {
    engine::PrefsStore::Snapshot keys{{"Session", 5}};
    for (int n = 1; n <= 5; ++n) {
        const std::string s = std::to_string(n);
        keys["SessionNumber" + s] = n;
        keys["PlayerName" + s] = kNames[n - 1];
        keys["PlayerInfo" + s] = std::string("bilgi ") + s;
        keys["True" + s] = n * 10;
        keys["ShapesWrong" + s] = -n;
        // Here 360 stands at the end of the key, so record 1 is stored under "TouchNumber3601".
        keys["TouchNumber360" + s] = 7;
        keys["EmotionsFinished" + s] = std::string("Tamamlandi");
    }
    // Record 1 has no ExitTime, record 2 has 0 and record 3 has 120, which keeps absent and zero
    // apart.
    keys["ExitTime2"] = 0;
    keys["DayTime2"] = std::string("23.12.2026 14:05:09");
    keys["ExitTime3"] = 120;
    return keys;
}

// Finds a field's position by its header name. A missing name fails the test and yields
// header.size(), which is past the last field.
std::size_t column(const Table& table, std::string_view name) {
    const auto& header = table.at(0);
    auto it = std::find(header.begin(), header.end(), name);
    EXPECT_NE(it, header.end()) << name;
    return static_cast<std::size_t>(it - header.begin());
}

struct Export : ::testing::Test {
    engine::TempDir dir{"oyunlab-export"};
    engine::Log log;
    // Declared last and so destroyed first, while the log it was opened with still exists.
    std::unique_ptr<engine::PrefsStore> store;

    void SetUp() override {
        log.set_echo(engine::Log::Echo::Off);
        store = engine::PrefsStore::open(dir.file("prefs.sqlite3"), log);
        ASSERT_TRUE(store->import(awkward_records()));
    }
};

void expect_round_trip(const Table& table) {
    ASSERT_EQ(table.size(), 6u);
    const auto& header = table[0];
    ASSERT_EQ(header.size(), 1 + reports::export_columns().size() + reports::stamp_columns().size());
    EXPECT_EQ(header[0], "session");
    // The returned positions are dropped; the check inside column is what counts.
    for (const char* name : {"PlayerName", "CardsFinished", "ShapesNotFinished", "360True", "TouchNumber360",
                             "EmotionsTouchNumber", "ExitTime", "DayTime", "GuideCount"})
        column(table, name);
    for (int n = 1; n <= 5; ++n) {
        const auto& row = table[n];
        ASSERT_EQ(row.size(), header.size()) << "record " << n;
        EXPECT_EQ(row[0], std::to_string(n));
        EXPECT_EQ(row[column(table, "PlayerName")], kNames[n - 1]);
        EXPECT_EQ(row[column(table, "True")], std::to_string(n * 10));
        EXPECT_EQ(row[column(table, "ShapesWrong")], std::to_string(-n));
        // No record sets Wrong or CardsFinished: the number comes out as "0", the text as an empty
        // field.
        EXPECT_EQ(row[column(table, "Wrong")], "0");
        EXPECT_EQ(row[column(table, "EmotionsFinished")], "Tamamlandi");
        EXPECT_EQ(row[column(table, "CardsFinished")], "");
    }
    EXPECT_EQ(table[1][column(table, "ExitTime")], "");  // absent
    EXPECT_EQ(table[2][column(table, "ExitTime")], "0");
    EXPECT_EQ(table[2][column(table, "DayTime")], "23.12.2026 14:05:09");
    EXPECT_EQ(table[3][column(table, "ExitTime")], "120");
}

TEST_F(Export, CsvRoundTripKeepsAwkwardNames) {
    const std::string csv = reports::export_csv(*store);
    // These three bytes are the UTF-8 byte order mark; in front, they would become part of the
    // first header name.
    EXPECT_NE(csv.substr(0, 3), "\xEF\xBB\xBF");
    expect_round_trip(parse_csv(csv));
}

TEST_F(Export, JsonHasNumbersAsNumbersAndNullForAnAbsentExitTime) {
    const auto rows = nlohmann::json::parse(reports::export_json(*store));
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]["session"], 1);
    EXPECT_EQ(rows[0]["PlayerName"], "Ayşe, Nur");
    EXPECT_EQ(rows[2]["PlayerName"], "İki\nSatır");
    EXPECT_TRUE(rows[0]["True"].is_number_integer());
    EXPECT_EQ(rows[4]["ShapesWrong"], -5);
    // Null plays the part of the empty CSV field, so an absent ExitTime differs from the stored 0
    // of record 2.
    EXPECT_TRUE(rows[0]["ExitTime"].is_null());
    EXPECT_EQ(rows[1]["ExitTime"], 0);
    EXPECT_EQ(rows[0].size(), 1 + reports::export_columns().size() + reports::stamp_columns().size());
}

TEST_F(Export, NoRecordsGiveOnlyTheHeaderOrAnEmptyArray) {
    store->delete_all();
    EXPECT_EQ(parse_csv(reports::export_csv(*store)).size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(reports::export_json(*store)), nlohmann::json::array());
}

TEST_F(Export, TheCommandWritesTheFileThroughTheRealExecutable) {
    store.reset();  // the executable opens the store itself
    const auto out = dir.file("records.csv");
    auto result = testing_support::run_oyunlab(
        {"export", "--format", "csv", "--out", out.string(), "--data-dir", dir.path().string()});
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    // Binary mode keeps the CRLF pairs that parse_csv relies on.
    std::ifstream in(out, std::ios::binary);
    std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    expect_round_trip(parse_csv(csv));

    // Without --out the export is taken from the captured output of the process.
    auto json =
        testing_support::run_oyunlab({"export", "--format", "json", "--data-dir", dir.path().string()});
    ASSERT_EQ(json.exit_code, 0) << json.errors;
    EXPECT_EQ(nlohmann::json::parse(json.output).size(), 5u);

    auto wrong =
        testing_support::run_oyunlab({"export", "--format", "xml", "--data-dir", dir.path().string()});
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_NE(wrong.errors.find("--format csv or --format json"), std::string::npos) << wrong.errors;
}

}  // namespace
