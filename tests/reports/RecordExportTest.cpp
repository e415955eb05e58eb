#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "reports/RecordExport.h"
#include "research/ExportColumns.h"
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
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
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
    EXPECT_TRUE(field.empty() && row.empty()) << "the last record lacks its CRLF";
    return rows;
}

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
        keys["TouchNumber360" + s] = 7;
        keys["EmotionsFinished" + s] = std::string("Tamamlandi");
    }
    keys["ExitTime2"] = 0;
    keys["DayTime2"] = std::string("23.12.2026 14:05:09");
    keys["ExitTime3"] = 120;
    return keys;
}

std::size_t column(const Table& table, std::string_view name) {
    const auto& header = table.at(0);
    auto it = std::find(header.begin(), header.end(), name);
    EXPECT_NE(it, header.end()) << name;
    return static_cast<std::size_t>(it - header.begin());
}

struct Export : ::testing::Test {
    engine::TempDir dir{"oyunlab-export"};
    engine::Log log;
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
    ASSERT_EQ(header.size(),
              research::records_table().columns.size() + research::export_info_columns().size());
    EXPECT_EQ(header[0], "session");
    for (const char* name : {"player_name", "cards_completed", "shapes_left", "throwing_right",
                             "throwing_touches", "emotions_touches", "exit_time", "day_time", "guide",
                             "started_at", "ended_at", "time_zone", "export_app_version"})
        column(table, name);
    for (int n = 1; n <= 5; ++n) {
        const auto& row = table[n];
        ASSERT_EQ(row.size(), header.size()) << "record " << n;
        EXPECT_EQ(row[0], std::to_string(n));
        EXPECT_EQ(row[column(table, "player_name")], kNames[n - 1]);
        EXPECT_EQ(row[column(table, "cards_right")], std::to_string(n * 10));
        EXPECT_EQ(row[column(table, "shapes_wrong")], std::to_string(-n));
        EXPECT_EQ(row[column(table, "cards_wrong")], "0");
        EXPECT_EQ(row[column(table, "emotions_completed")], "Tamamlandi");
        EXPECT_EQ(row[column(table, "cards_completed")], "");
    }
    EXPECT_EQ(table[1][column(table, "exit_time")], "");  // absent
    EXPECT_EQ(table[2][column(table, "exit_time")], "0");
    EXPECT_EQ(table[2][column(table, "day_time")], "23.12.2026 14:05:09");
    EXPECT_EQ(table[3][column(table, "exit_time")], "120");
}

TEST_F(Export, CsvRoundTripKeepsAwkwardNames) {
    const std::string csv = reports::export_csv(*store);
    EXPECT_NE(csv.substr(0, 3), "\xEF\xBB\xBF");
    expect_round_trip(parse_csv(csv));
}

TEST_F(Export, JsonHasNumbersAsNumbersAndNullForAnAbsentExitTime) {
    const auto document = nlohmann::json::parse(reports::export_json(*store));
    EXPECT_EQ(document["table"], "records");
    EXPECT_TRUE(document.contains("time_zone"));
    EXPECT_EQ(document["app_version"], OYUNLAB_VERSION);
    const auto& rows = document["rows"];
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]["session"], 1);
    EXPECT_EQ(rows[0]["player_name"], "Ayşe, Nur");
    EXPECT_EQ(rows[2]["player_name"], "İki\nSatır");
    EXPECT_TRUE(rows[0]["cards_right"].is_number_integer());
    EXPECT_EQ(rows[4]["shapes_wrong"], -5);
    EXPECT_TRUE(rows[0]["exit_time"].is_null());
    EXPECT_EQ(rows[1]["exit_time"], 0);
    EXPECT_EQ(rows[0].size(), research::records_table().columns.size());
}

TEST_F(Export, NoRecordsGiveOnlyTheHeaderOrAnEmptyArray) {
    store->delete_all();
    EXPECT_EQ(parse_csv(reports::export_csv(*store)).size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(reports::export_json(*store))["rows"], nlohmann::json::array());
}

TEST_F(Export, TheCommandWritesTheFileThroughTheRealExecutable) {
    store.reset();  // the executable opens the store itself
    const auto out = dir.file("records.csv");
    auto result = testing_support::run_oyunlab(
        {"export", "--format", "csv", "--out", out.string(), "--data-dir", dir.path().string()});
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    std::ifstream in(out, std::ios::binary);
    std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    expect_round_trip(parse_csv(csv));

    auto json =
        testing_support::run_oyunlab({"export", "--format", "json", "--data-dir", dir.path().string()});
    ASSERT_EQ(json.exit_code, 0) << json.errors;
    EXPECT_EQ(nlohmann::json::parse(json.output)["rows"].size(), 5u);

    auto wrong =
        testing_support::run_oyunlab({"export", "--format", "xml", "--data-dir", dir.path().string()});
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_NE(wrong.errors.find("--format csv, json or xlsx"), std::string::npos) << wrong.errors;
}

// Record 2 was withdrawn (its keys erased); record 1 played Cards only; record 3 nothing.
engine::PrefsStore::Snapshot sparse_records() {
    return {{"Session", 3},
            {"SessionNumber1", 1},
            {"PlayerName1", std::string("=Su")},
            {"PlayerSex1", std::string("Kız")},
            {"PlayerAge1", std::string("-")},
            {"True1", 2},
            {"CardsNotFinished1", std::string("TerkEtti")},
            {"SessionNumber3", 3},
            {"PlayerName3", std::string("-Su")},
            {"PlayerInfo3", std::string("@bilgi")},
            {"PlayerSex3", std::string("-")},
            {"PlayerAge3", std::string("7")}};
}

TEST_F(Export, AGameNotPlayedAndAnAnswerNotGivenAreMissingAndAWithdrawnRecordIsNoRow) {
    store->delete_all();
    ASSERT_TRUE(store->import(sparse_records()));
    const std::string csv = reports::export_csv(*store);
    const Table table = parse_csv(csv);
    ASSERT_EQ(table.size(), 3u) << csv;
    const auto& first = table[1];
    const auto& third = table[2];
    EXPECT_EQ(first[0], "1");
    EXPECT_EQ(third[0], "3");
    EXPECT_EQ(first[column(table, "cards_right")], "2");
    EXPECT_EQ(first[column(table, "cards_wrong")], "0") << "a played game's absent count is a real 0";
    EXPECT_EQ(first[column(table, "cards_seconds")], "0");
    EXPECT_EQ(first[column(table, "cards_left")], "TerkEtti");
    for (const char* name :
         {"shapes_right", "shapes_seconds", "throwing_touches", "emotions_wrong", "exit_time", "day_time",
          "player_age", "started_at", "participant", "consent_version"})
        EXPECT_EQ(first[column(table, name)], "") << name;
    EXPECT_EQ(first[column(table, "player_sex")], "Kız");
    EXPECT_EQ(third[column(table, "player_sex")], "") << "\"-\" on the form is no answer";
    EXPECT_EQ(third[column(table, "player_age")], "7");
    EXPECT_EQ(third[column(table, "cards_right")], "");
    // The spreadsheet guard: a ' in front, the field quoted.
    EXPECT_EQ(first[column(table, "player_name")], "'=Su");
    EXPECT_EQ(third[column(table, "player_name")], "'-Su");
    EXPECT_EQ(third[column(table, "player_info")], "'@bilgi");
    EXPECT_NE(csv.find(",\"'=Su\","), std::string::npos) << csv;

    const auto rows = nlohmann::json::parse(reports::export_json(*store))["rows"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["player_name"], "=Su") << "JSON texts are never run: they stay as typed";
    EXPECT_TRUE(rows[0]["player_age"].is_null());
    EXPECT_EQ(rows[1]["player_age"], 7) << "an integer in JSON as in CSV";
    EXPECT_TRUE(rows[0]["shapes_right"].is_null());
    EXPECT_EQ(rows[0]["cards_wrong"], 0);
    EXPECT_TRUE(rows[1]["player_sex"].is_null());
    EXPECT_TRUE(rows[0]["consent_version"].is_null());
    // One type per column: every value of a column is that type or null.
    for (const auto& row : rows)
        for (const research::ExportColumn& described : research::records_table().columns) {
            const auto& value = row.at(std::string(described.name));
            if (value.is_null()) continue;
            if (described.type == research::ColumnType::integer)
                EXPECT_TRUE(value.is_number_integer()) << described.name;
            else
                EXPECT_TRUE(value.is_string()) << described.name;
        }
}

TEST(ExportNames, EveryColumnIsAnIdentifierInRStataAndSpss) {
    for (const research::ExportTable* table : research::export_tables()) {
        std::vector<std::string_view> names;
        for (const auto& column : table->columns) names.push_back(column.name);
        for (const auto& column : research::export_info_columns()) names.push_back(column.name);
        for (std::string_view name : names) {
            ASSERT_FALSE(name.empty());
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(name.front()))) << name;
            EXPECT_LE(name.size(), 32u) << name << ": Stata's limit";
            for (char c : name)
                EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(c) || c == '_')
                    << name;
            EXPECT_NE(name, "true");
            EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name << " twice in " << table->name;
        }
    }
}

}  // namespace
