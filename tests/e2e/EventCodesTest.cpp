// The event log names what each play showed and what the child picked in stable codes:
// played through the real executable (autoplayed visits, a scripted Emotions play) and
// read back through the real `oyunlab export`.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/SqliteScript.h"
#include "support/ChildDataFolder.h"
#include "support/ExportedEvents.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::exported_events;
using testing_support::ExportedEvent;
using testing_support::run_oyunlab;

namespace {

namespace fs = std::filesystem;

/// What each game's codes look like, and when an answer is the right one for a stimulus.
struct GameCodes {
    std::string game;
    std::regex stimulus, answer;
    /// The answer that is right for the stimulus, as the rule of the game says.
    bool (*agrees)(const std::string& stimulus, const std::string& answer);
};

std::string after_colon(const std::string& code) {
    return code.substr(code.find(':') + 1);
}

bool same_emotion(const std::string& s, const std::string& a) {
    return s == a;
}
bool card_in_set(const std::string& s, const std::string& a) {
    // card:<question>:<p1>/<p2>/… and card:<picture>: the picture is one of the set.
    const std::string set = "/" + after_colon(after_colon(s)) + "/";
    return set.find("/" + after_colon(a) + "/") != std::string::npos;
}
bool same_kind(const std::string& s, const std::string& a) {
    return after_colon(s) == after_colon(a);
}

const std::vector<GameCodes>& games() {
    static const std::vector<GameCodes> table = {
        {"Emotions", std::regex("emotion:(happy|sad|angry|surprised|afraid)"),
         std::regex("emotion:(happy|sad|angry|surprised|afraid)"), same_emotion},
        {"Cards", std::regex("card:s[12]_[0-9]+:[a-z0-9_]+(/[a-z0-9_]+){3}"), std::regex("card:[a-z0-9_]+"),
         card_in_set},
        {"Shapes", std::regex("shape:(square|triangle|circle)"), std::regex("hole:(square|triangle|circle)"),
         same_kind},
        {"Throwing", std::regex("colour:(red|green|blue)"), std::regex("target:(red|green|blue)"), same_kind},
    };
    return table;
}

const GameCodes* codes_of(const std::string& game) {
    for (const GameCodes& codes : games())
        if (codes.game == game) return &codes;
    return nullptr;
}

/// The right card of every question of both tables, by question name: what the table says,
/// read here on its own so that a wrong card's code can be told from the right one.
const std::map<std::string, std::string>& right_cards() {
    static const std::map<std::string, std::string> right = [] {
        std::map<std::string, std::string> found;
        for (const char* table : {"questions1.tsv", "questions2.tsv"}) {
            std::ifstream in(std::string(OYUNLAB_TEST_SOURCE_DIR) + "/assets/cards/" + table);
            for (std::string line; std::getline(in, line);) {
                if (line.empty() || line[0] == '#') continue;
                std::vector<std::string> columns;
                std::stringstream fields(line);
                for (std::string field; std::getline(fields, field, '\t');) columns.push_back(field);
                if (columns.size() == 7) found[columns[0]] = "card:" + columns[1 + std::stoi(columns[6])];
            }
        }
        return found;
    }();
    return right;
}

std::vector<ExportedEvent> autoplayed_visit(const engine::TempDir& dir, const char* seed) {
    const std::string data = (dir.path() / seed).string();
    const auto run = run_oyunlab({"--headless", "--autoplay", "--seed", seed, "--data-dir", data}, 300);
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    return exported_events(data, false);
}

/// Every shown names its stimulus, every right and wrong the stimulus shown last in its play
/// and an answer of its game: right when it agrees with the stimulus, wrong when it does not
/// (a wrong card is one of the question's other cards).
void expect_coded(const std::vector<ExportedEvent>& events, const char* seed) {
    std::map<std::string, std::set<std::string>> seen;  // game → kinds with codes
    std::map<long long, std::string> shown_last;        // play → stimulus
    for (const ExportedEvent& e : events) {
        const GameCodes* codes = codes_of(e.game);
        const bool answer = e.kind == "right" || e.kind == "wrong";
        if (!codes || (e.kind != "shown" && !answer)) {
            EXPECT_EQ(e.stimulus + e.answer, "") << seed << ": event " << e.number << " " << e.kind;
            continue;
        }
        SCOPED_TRACE(std::string(seed) + ": event " + std::to_string(e.number) + " " + e.game + " " + e.kind);
        EXPECT_TRUE(std::regex_match(e.stimulus, codes->stimulus)) << e.stimulus;
        seen[e.game].insert(e.kind);
        if (e.kind == "shown") {
            EXPECT_EQ(e.answer, "");
            shown_last[e.play] = e.stimulus;
            continue;
        }
        EXPECT_TRUE(std::regex_match(e.answer, codes->answer)) << e.answer;
        EXPECT_EQ(e.stimulus, shown_last[e.play]) << "answers the one shown";
        if (e.game == "Cards") {
            EXPECT_TRUE(card_in_set(e.stimulus, e.answer)) << e.stimulus << " " << e.answer;
            const std::string question = after_colon(e.stimulus).substr(0, after_colon(e.stimulus).find(':'));
            ASSERT_TRUE(right_cards().count(question)) << question;
            EXPECT_EQ(e.answer == right_cards().at(question), e.kind == "right")
                << e.stimulus << " " << e.answer;
        } else {
            EXPECT_EQ(codes->agrees(e.stimulus, e.answer), e.kind == "right")
                << e.stimulus << " " << e.answer;
        }
    }
    for (const GameCodes& codes : games()) {
        EXPECT_TRUE(seen[codes.game].count("shown")) << seed << ": " << codes.game << " showed nothing";
        EXPECT_TRUE(seen[codes.game].count("right")) << seed << ": " << codes.game << " has no right";
    }
}

TEST(EventCodes, EveryShownRightAndWrongOfEveryGameCarriesItsCodesAndTheCodesDoNotMoveWithTheLayout) {
    engine::TempDir dir("oyunlab-event-codes");
    std::map<std::string, std::string> stimulus_of_item;  // over both seeds
    std::vector<std::vector<std::string>> orders;
    int wrongs = 0;
    for (const char* seed : {"3", "11"}) {
        const auto events = autoplayed_visit(dir, seed);
        expect_coded(events, seed);
        std::vector<std::string> order;
        for (const ExportedEvent& e : events) {
            if (e.kind == "wrong") ++wrongs;
            if (e.kind != "shown") continue;
            order.push_back(e.item);
            // The same question, panel, shape or ball has one code whatever the draw.
            const auto [known, fresh] = stimulus_of_item.emplace(e.game + "/" + e.item, e.stimulus);
            EXPECT_EQ(known->second, e.stimulus) << "seed " << seed << ": " << e.game << " " << e.item;
        }
        orders.push_back(order);
    }
    EXPECT_NE(orders[0], orders[1]) << "the two seeds drew the same questions in the same order";
    EXPECT_GT(wrongs, 0) << "the autoplayed child never erred: no wrong was checked";
}

/// The faces of each panel of the Emotions table, left to right, by emotion code.
struct TablePanel {
    std::string asked;
    std::vector<std::string> wrong_faces;  // by emotion code, left to right
};

std::string emotion_code(const std::string& word) {
    static const std::map<std::string, std::string> codes = {{"mutlu", "happy"},
                                                             {"uzgun", "sad"},
                                                             {"kizgin", "angry"},
                                                             {"saskin", "surprised"},
                                                             {"korkmus", "afraid"}};
    return "emotion:" + codes.at(word.substr(0, word.find('_')));
}

std::vector<TablePanel> emotion_table() {
    std::ifstream in(std::string(OYUNLAB_TEST_SOURCE_DIR) + "/assets/emotions/panels.tsv");
    std::vector<TablePanel> panels;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream columns(line);
        std::string asked, voice, faces;
        std::getline(columns, asked, '\t');
        std::getline(columns, voice, '\t');
        std::getline(columns, faces, '\t');
        TablePanel panel{emotion_code(voice), {}};
        std::stringstream names(faces);
        for (std::string face; names >> face;)
            if (face[0] != '*') panel.wrong_faces.push_back(emotion_code(face));
        panels.push_back(panel);
    }
    return panels;
}

// The script touches the leftmost wrong face of every other question (the first one twice
// in a row, one touch right after the other), then the right face: the confusion table of
// the export (stimulus × answer) is exactly those choices.
TEST(EventCodes, AConfusionTableOfAScriptedEmotionsPlayMatchesTheChoicesTheScriptMade) {
    testing_support::ChildDataFolder child("oyunlab-confusion", testing_support::registered_child(1, 1));
    std::ofstream script(child.file("choices.txt"));
    script << "wait 5\n";
    for (int question = 0; question < 10; ++question) {
        if (question == 0) script << "click onClickWrong\n";
        if (question % 2 == 0) script << "click onClickWrong\nwait 0.3\n";
        script << "click TrueClicked\nwait 2.5\n";
    }
    script << "quit\n";
    script.close();
    const auto run = run_oyunlab({"--headless", "--seed", "5", "--scene", "Emotions", "--script",
                                  child.file("choices.txt").string(), "--data-dir", child.data()},
                                 120);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;

    const auto table = emotion_table();
    using Cell = std::pair<std::string, std::string>;
    std::map<Cell, int> confusion, expected;
    int question = 0;
    for (const ExportedEvent& e : exported_events(child.data(), false)) {
        if (e.kind == "right" || e.kind == "wrong") ++confusion[{e.stimulus, e.answer}];
        if (e.kind != "shown") continue;
        // "panel<N>": the N-th line of the table, which the script's touches meet.
        const TablePanel& panel = table.at(std::stoul(e.item.substr(5)) - 1);
        EXPECT_EQ(e.stimulus, panel.asked) << e.item;
        if (question % 2 == 0) expected[{panel.asked, panel.wrong_faces.front()}] += question == 0 ? 2 : 1;
        ++expected[{panel.asked, panel.asked}];
        ++question;
    }
    EXPECT_EQ(question, 10);
    EXPECT_EQ(confusion, expected);
    int wrongs = 0;
    for (const auto& [cell, n] : confusion) wrongs += cell.first != cell.second ? n : 0;
    EXPECT_EQ(wrongs, 6) << "six touches on wrong faces";
}

// A store whose events were written before events carried codes (and before they carried
// the wall-clock time): every format exports them with the codes missing; the game then
// adds coded events to the same file.
constexpr const char* kStoreBeforeCodes =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
    "int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
    "CREATE TABLE events (id INTEGER PRIMARY KEY, play INTEGER NOT NULL, session INTEGER NOT NULL, "
    "game TEXT NOT NULL, kind TEXT NOT NULL, time_ms INTEGER NOT NULL, item TEXT NOT NULL, x REAL, y REAL, "
    "wall_time TEXT);"
    "CREATE INDEX events_by_session ON events (session);"
    "INSERT INTO prefs VALUES ('Session', 0, 1, NULL);"
    "INSERT INTO prefs VALUES ('Guide', 0, 1, NULL);"
    "INSERT INTO events VALUES (1, 1, 1, 'Emotions', 'play_started', 0, '', NULL, NULL, "
    "'2027-01-02T10:00:00.000+03:00');"
    "INSERT INTO events VALUES (2, 1, 1, 'Emotions', 'shown', 10, 'panel3', NULL, NULL, "
    "'2027-01-02T10:00:00.010+03:00');"
    "INSERT INTO events VALUES (3, 1, 1, 'Emotions', 'wrong', 900, 'panel3', NULL, NULL, NULL);";

TEST(EventCodes, EventsWrittenBeforeTheCodesStillExportWithTheCodesMissing) {
    engine::TempDir dir("oyunlab-old-events");
    fs::create_directories(dir.path() / "data");
    std::string error;
    ASSERT_TRUE(engine::run_sql_script(dir.path() / "data" / "prefs.sqlite3", kStoreBeforeCodes, error))
        << error;
    const std::string data = (dir.path() / "data").string();

    // The old play has no end: the export (holding the folder) closes it as interrupted.
    const auto csv = exported_events(data);
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_EQ(csv[3].item, "interrupted");
    EXPECT_EQ(csv[1].item, "panel3") << "the item stays as it was";
    for (const ExportedEvent& e : csv) EXPECT_EQ(e.stimulus + e.answer, "") << e.kind;
    const auto json = run_oyunlab({"export", "--events", "--format", "json", "--data-dir", data});
    ASSERT_EQ(json.exit_code, 0) << json.errors;
    const auto rows = nlohmann::json::parse(json.output)["rows"];
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows) {
        EXPECT_TRUE(row.contains("stimulus") && row["stimulus"].is_null()) << row.dump();
        EXPECT_TRUE(row.contains("answer") && row["answer"].is_null()) << row.dump();
    }
    const fs::path workbook = dir.path() / "old.xlsx";
    const auto xlsx =
        run_oyunlab({"export", "--format", "xlsx", "--data-dir", data, "--out", workbook.string()});
    EXPECT_EQ(xlsx.exit_code, 0) << xlsx.errors;
    EXPECT_GT(fs::file_size(workbook), 0u);

    // The game opens the file (upgrading it) and plays on: old rows stay, new ones have codes.
    std::ofstream(dir.file("wrong.txt")) << "wait 5\nclick onClickWrong\nwait 0.3\nquit\n";
    const auto run = run_oyunlab({"--headless", "--scene", "Emotions", "--script",
                                  dir.file("wrong.txt").string(), "--data-dir", data});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto after = exported_events(data, false);
    ASSERT_GT(after.size(), 3u);
    EXPECT_EQ(after[2].kind, "wrong");
    EXPECT_EQ(after[2].answer, "") << "an old row gains no code";
    bool coded_wrong = false;
    for (std::size_t i = 3; i < after.size(); ++i)
        coded_wrong = coded_wrong || (after[i].kind == "wrong" && !after[i].answer.empty());
    EXPECT_TRUE(coded_wrong) << "the new play's wrong has its answer";
}

}  // namespace
