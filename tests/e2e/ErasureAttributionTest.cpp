// A withdrawal removes the withdrawn child's rows by what identifies the record (the
// participant ID, the record number), never by a name or class another child shares;
// through the real executable and real files: two children registered, the report shared
// by mail link and exported with names, then the first withdrawn by command.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/UrlOpener.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::ProcessResult;
using testing_support::run_oyunlab;

namespace {

// Both values are pasted as they are into "type" steps, one step per script line. Commas, quotes
// and spaces may appear in them, but a line break would split the step in two.
struct Child {
    std::string name, info;
};

// Binary mode keeps every byte, so the searches also work on the SQLite file. A file that cannot
// be opened gives an empty string, the same as an empty file.
std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The keys are paths relative to the folder, such as "exports/x.txt", so snapshots taken before
// and after an erasure can be compared by key. The link test is needed because is_regular_file
// follows a link to its target.
std::map<std::string, std::string> folder_bytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[fs::relative(entry.path(), folder).string()] = read_bytes(entry.path());
    return files;
}

// Counts the erasure jobs still in the store, through a read-only connection that can neither
// create nor change it. If the store or the table cannot be read, the result stays -1, which
// matches neither the 0 nor the 1 the tests expect, so a failed query cannot pass for an empty
// queue.
int pending_jobs(const fs::path& folder) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2((folder / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM erasures", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            count = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
    }
    // SQLite wants the handle closed even when opening failed, so this stands outside the success
    // branch.
    sqlite3_close(db);
    return count;
}

// The script lies beside the data folder, not in it: it holds the children's names, and the tests
// search every file inside the folder. The stream is closed before the run, or the executable
// could read a script whose last steps are still buffered.
ProcessResult play(const fs::path& folder, const std::string& name, const std::vector<std::string>& steps) {
    const fs::path script = folder.parent_path() / (name + ".script");
    std::ofstream out(script);
    for (const auto& step : steps) out << step << "\n";
    out.close();
    return run_oyunlab({"--headless", "--data-dir", folder.string(), "--script", script.string()});
}

std::vector<std::string> registration(bool first, const Child& child) {
    std::vector<std::string> steps;
    // The first child meets an empty store and has to accept the policy and pass the gate. The
    // second starts from "Entry 1", opens the new player panel and holds the button to get back to
    // the "Entry" where the form is filled in. A call with `first` false therefore needs an
    // earlier registration in the same folder.
    if (first)
        steps = {"until-scene 5 Entry", "click PolicyAccepted", "answer-gate", "wait 1"};
    else
        steps = {"until-scene 5 Entry 1", "click NewPlayerPanelOpen", "hold OpenNewPlayerScene 1",
                 "until-scene 5 Entry"};
    steps.insert(steps.end(), {first ? "click GirlClicked" : "click BoyClicked", "wait 2",
                               "type inputField " + child.name, "type inputFieldInfo " + child.info,
                               "select dSex 1", "select dAge 4", "click oynaTiklandi", "until-scene 5 Entry 2",
                               "wait 0.5", "quit"});
    return steps;
}

// The typed code has to be among the supervisor_codes the test wrote to oyunlab.toml, or DataScene
// is not reached. "until-job 60" stands between the export and ClickedMain, so the export is on
// disk before the script goes on to the mailing.
const std::vector<std::string> kShare = {"until-scene 5 Entry 1",
                                         "click AnketPanelOpen",
                                         "click SifrePanelOpen",
                                         "answer-gate",
                                         "type inputSifre Deneme",
                                         "until-scene 5 DataScene",
                                         "wait 0.5",
                                         "click SendEmail",
                                         "wait 0.5",
                                         "click OpenExportPanel",
                                         "click ExportWithNames",
                                         "until-job 60",
                                         "click ClickedMain",
                                         "until-mail 5",
                                         "quit"};

// Gives one entry per exported row, in export order. A row without a text ID gives an empty string
// instead of being skipped, so the size is still the number of records. The tests take ids[0] as
// the first child registered and ids[1] as the second. Output that is not JSON throws and fails
// the test.
std::vector<std::string> participants(const fs::path& folder) {
    const auto rows = nlohmann::json::parse(
        run_oyunlab({"export", "--format", "json", "--data-dir", folder.string()}).output)["rows"];
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row["participant"].is_string() ? row["participant"].get<std::string>() : "");
    return ids;
}

/// The lines of a text that hold the needle.
std::vector<std::string> lines_with(const std::string& text, const std::string& needle) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(needle) != std::string::npos) found.push_back(line);
    return found;
}

/// The escaped mail block of record n in the opened-link record ("n,…" up to its empty line).
std::string mail_block(const std::string& links, int n) {
    // This is an escaped empty line, two CR LF pairs, which separates the blocks. Record 1 has
    // none before it and is found by "body=" instead. Requiring one of the two in front of the
    // number keeps a "1," inside another field from being taken for the start of a block.
    const std::string end = "%0D%0A%0D%0A";
    const std::string start = (n == 1 ? std::string("body=") : end) + std::to_string(n) + "%2C";
    const auto at = links.find(start);
    if (at == std::string::npos) return {};
    // Steps back over the number and the three characters of "%2C", so the block starts at its own
    // number. For record 1, "body=1%2C" has 9 characters and 9 - 1 - 3 = 5, the offset of the "1".
    // What stood before the number is left out, so the kept block still matches once it has moved
    // up behind "body=".
    const auto from = at + start.size() - std::to_string(n).size() - 3;
    const auto to = links.find(end, from);
    return links.substr(from, to == std::string::npos ? std::string::npos : to + end.size() - from);
}

// `withdrawn` is registered first and becomes ids[0] and record 1; `kept` becomes ids[1] and
// record 2.
struct PairCase {
    const char* name;
    Child withdrawn, kept;
};

class WithdrawnBesideAnother : public ::testing::TestWithParam<PairCase> {};

TEST_P(WithdrawnBesideAnother, TakesOnlyItsOwnRowsAndFinishes) {
    const PairCase& c = GetParam();
    engine::TempDir dir{"oyunlab-attribution"};
    const fs::path folder = dir.path() / "data";
    fs::create_directories(folder);
    std::ofstream(folder / "oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n"
                                        << "report_mailbox = \"rapor@oyunlab.test\"\n";
    // A braced list is evaluated from left to right, so the registrations run in this order and
    // the record numbers are fixed. Both have run before the first exit code is checked.
    for (const auto& run : {play(folder, "first", registration(true, c.withdrawn)),
                            play(folder, "second", registration(false, c.kept))})
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    // The mailing fails (no mail server is set): its copy of the report stays beside the link.
    play(folder, "share", kShare);
    const auto ids = participants(folder);
    ASSERT_EQ(ids.size(), 2u);
    const auto before = folder_bytes(folder);
    // The block is taken before the withdrawal and compared whole afterwards, number included, so
    // the kept record must still be number 2 when record 1 is gone.
    const std::string kept_block = mail_block(before.at("opened-links.txt"), 2);
    ASSERT_FALSE(kept_block.empty()) << before.at("opened-links.txt");
    ASSERT_FALSE(mail_block(before.at("opened-links.txt"), 1).empty());
    // For each file, the lines that carry the kept child's ID. The ID is used because in some
    // cases the name and class belong to both children.
    std::map<std::string, std::vector<std::string>> kept_rows;
    for (const auto& [file, bytes] : before)
        if (!lines_with(bytes, ids[1]).empty()) kept_rows[file] = lines_with(bytes, ids[1]);
    // Without a named export among these files, the comparison after the withdrawal could pass
    // without having looked at one.
    ASSERT_TRUE(std::any_of(kept_rows.begin(), kept_rows.end(),
                            [](const auto& file) { return file.first.starts_with("exports/oyunlab-kayitlar-"); }));

    const auto run = run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", folder.string()});
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(pending_jobs(folder), 0);
    const auto after = folder_bytes(folder);
    for (const auto& [file, rows] : kept_rows) {
        // SQLite pages are not text, so a "line" of them can take in bytes of other records and
        // need not survive a rewrite. The log is not compared line by line either. Both are still
        // searched for the withdrawn ID below, and the kept record is checked through the export.
        if (file.starts_with("prefs.sqlite3") || file.starts_with("oyunlab.log")) continue;
        ASSERT_TRUE(after.contains(file)) << file;
        for (const std::string& row : rows)
            EXPECT_NE(after.at(file).find(row), std::string::npos) << file << " lost the kept row " << row;
    }
    const std::string& links = after.at("opened-links.txt");
    EXPECT_NE(links.find(kept_block), std::string::npos) << "the kept child's mail block went: " << links;
    EXPECT_TRUE(mail_block(links, 1).empty()) << "the withdrawn child's block stays: " << links;
    // Raw bytes are searched, so an ID left in a freed page of the database would fail here as
    // well as one in a live row. The name is not searched for, since the kept child may have the
    // same one.
    for (const auto& [file, bytes] : after)
        EXPECT_EQ(bytes.find(ids[0]), std::string::npos) << file << " still holds the withdrawn ID";
    EXPECT_EQ(participants(folder), std::vector<std::string>{ids[1]});
    EXPECT_NE(after.at("Data.txt").find(c.kept.name), std::string::npos) << "the report keeps the other child";
    // An ordinary start afterwards must find no erasure left to do and must not open a new one.
    const auto started = play(folder, "start", {"wait 1", "quit"});
    EXPECT_EQ(started.exit_code, 0) << started.output << started.errors;
    EXPECT_EQ(pending_jobs(folder), 0);
}

// The first three pairs share the class, the name, then both, which leaves only the participant ID
// and the record number to tell the rows apart. The class "1" is text that also turns up in
// unrelated places. The last two need quoting in a CSV: one for a comma and quotes, one for quotes
// alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithdrawnBesideAnother,
    ::testing::Values(PairCase{"SameClass", {"Ayşe", "1. sınıf"}, {"Mehmet", "1. sınıf"}},
                      PairCase{"SameName", {"Ayşe", "Kırmızı"}, {"Ayşe", "Mavi"}},
                      PairCase{"SameNameAndClass", {"Ayşe", "1. sınıf"}, {"Ayşe", "1. sınıf"}},
                      PairCase{"InfoLikeAVersion", {"Ali", "1"}, {"Mehmet", "2. sınıf"}},
                      PairCase{"CommaAndQuote", {"Ali, Can", "a \"c\""}, {"Mehmet", "b"}},
                      PairCase{"QuotedName", {"Ali \"Can\"", "a"}, {"Mehmet", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// --- the final search: a file the program does not clean that still holds the ID ---------

namespace {

/// The ID as someone copied it by hand: lower case, no "P-", O for 0.
std::string hand_copied(const std::string& id) {
    // Skips the first two characters, so "P-7K0M" becomes "7kom". The cast is needed because
    // tolower is undefined for a negative char.
    std::string copied;
    for (char c : id.substr(2)) copied += c == '0' ? 'o' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return copied;
}

struct LeftCase {
    const char* name;
    const char* file;
    // A function and not a fixed text, because the ID is known only after the registrations have
    // run. The lambdas in the cases capture nothing, so they convert to this pointer.
    std::string (*content)(const std::string& id);
};

class FileStillHolding : public ::testing::TestWithParam<LeftCase> {};

TEST_P(FileStillHolding, IsNamedKeepsTheJobOpenAndTheNextCommandFinishesOnceItIsGone) {
    const LeftCase& c = GetParam();
    engine::TempDir dir{"oyunlab-final-search"};
    const fs::path folder = dir.path() / "data";
    fs::create_directories(folder);
    for (const auto& run : {play(folder, "first", registration(true, {"Ayşe", "1. sınıf"})),
                            play(folder, "second", registration(false, {"Mehmet", "2. sınıf"}))})
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto ids = participants(folder);
    ASSERT_EQ(ids.size(), 2u);
    // The exports folder may not exist yet, as nothing was exported here. For a file at the top
    // level the parent is the data folder itself, and the call changes nothing.
    fs::create_directories((folder / c.file).parent_path());
    // Planted after the registrations and before the withdrawal. Opening truncates, so a log
    // already at that path is replaced by the planted line.
    std::ofstream(folder / c.file, std::ios::binary) << c.content(ids[0]);

    const auto run = run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", folder.string()});
    EXPECT_EQ(run.exit_code, 1) << run.output << run.errors;
    EXPECT_NE((run.output + run.errors).find(std::string(c.file) + " still holds the withdrawn participant ID"),
              std::string::npos)
        << run.output << run.errors;
    // The closing message of a completed erasure must not appear beside the complaint about the
    // file.
    EXPECT_EQ((run.output + run.errors).find("finished; no file"), std::string::npos) << run.errors;
    EXPECT_EQ(pending_jobs(folder), 1);
    const auto again = run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", folder.string()});
    EXPECT_EQ(again.exit_code, 1) << "the job stays open while the file holds the ID";
    // Not only the command but an ordinary game run takes up the open job, and it has to report
    // the failure in its exit code as well. The count after it shows that neither retry dropped
    // the job or added a second one.
    const auto game = play(folder, "game", {"wait 1", "quit"});
    EXPECT_EQ(game.exit_code, 1) << "a game run that leaves the erasure unfinished fails: " << game.output;
    EXPECT_NE(game.output.find("the erasure of this run was not done"), std::string::npos) << game.output;
    EXPECT_EQ(pending_jobs(folder), 1);

    fs::remove(folder / c.file);
    // Repeating the same command is enough once the file is gone, although the job dates from the
    // first attempt.
    const auto mended = run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", folder.string()});
    EXPECT_EQ(mended.exit_code, 0) << mended.output << mended.errors;
    EXPECT_EQ(pending_jobs(folder), 0);
    EXPECT_EQ(participants(folder), std::vector<std::string>{ids[1]});
}

// The cases vary both the place and the spelling: the exact ID in a log, an export text and
// semicolon CSVs, and the hand-copied form with and without hyphens. A search for the exact ID
// alone would miss the hand-copied ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileStillHolding,
    ::testing::Values(
        LeftCase{"RotatedLogField", "oyunlab.log.1", [](const std::string& id) { return "store: id=" + id + "\n"; }},
        LeftCase{"HandCopiedInTheLog", "oyunlab.log",
                 [](const std::string& id) { return "not: " + hand_copied(id) + " yazildi\n"; }},
        LeftCase{"HandCopiedWithHyphens", "oyunlab.log.2",
                 [](const std::string& id) {
                     // Groups the copy by four, so "abcdefghijkl" becomes "abcd-efgh-ijkl". The
                     // copy needs at least eight characters, or substr throws.
                     const std::string copied = hand_copied(id);
                     return "not: " + copied.substr(0, 4) + "-" + copied.substr(4, 4) + "-" + copied.substr(8) + "\n";
                 }},
        LeftCase{"TextInExports", "exports/x.txt", [](const std::string& id) { return "kimlik " + id + "\n"; }},
        LeftCase{"SemicolonCsv", "exports/kopya.csv",
                 [](const std::string& id) { return "session;participant;name\n1;" + id + ";Ayşe\n"; }},
        // A CSV in a folder inside exports/ is cleaned as one at the top level: one that
        // cannot be (semicolons) is named all the same.
        LeftCase{"SemicolonCsvInASubfolder", "exports/eski/kopya.csv",
                 [](const std::string& id) { return "session;participant;name\n1;" + id + ";Ayşe\n"; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Like kShare, this needs "Deneme" among the supervisor codes in oyunlab.toml. The erasure is
// started from the screen, so its outcome shows in the exit code of the whole game run.
const std::vector<std::string> kEraseAllOnScreen = {
    "until-scene 5 Entry 1",   "click AnketPanelOpen",    "click SifrePanelOpen", "answer-gate",
    "type inputSifre Deneme",  "until-scene 5 DataScene", "wait 0.5",             "click OpenErasePanel",
    "click ResAllPrefs",       "wait 0.5",                "quit"};

// `holds_id` decides both what is planted and what is expected: with an ID the run exits with 1
// and one job stays, without one it exits with 0 and none stays.
struct EraseAllCase {
    const char* name;
    const char* file;
    bool holds_id;
};

class EraseAllLeaving : public ::testing::TestWithParam<EraseAllCase> {};

TEST_P(EraseAllLeaving, NamesWhatItLeavesAndWaitsWhileAnIdStays) {
    const EraseAllCase& c = GetParam();
    engine::TempDir dir{"oyunlab-erase-search"};
    const fs::path folder = dir.path() / "data";
    fs::create_directories(folder);
    std::ofstream(folder / "oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n";
    for (const auto& run : {play(folder, "first", registration(true, {"Ayşe", "1. sınıf"})),
                            play(folder, "second", registration(false, {"Mehmet", "2. sınıf"}))})
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto ids = participants(folder);
    ASSERT_EQ(ids.size(), 2u);
    fs::create_directories((folder / c.file).parent_path());
    // The second child's ID is used, so the search has to know the IDs of all erased records and
    // not just the first. "yok" gives a file of the same shape with no ID in it.
    std::ofstream(folder / c.file) << "session,participant\n2," << (c.holds_id ? ids[1] : "yok") << "\n";

    const auto run = play(folder, "erase", kEraseAllOnScreen);
    // The file is named in either case; only an ID in it keeps the job open.
    EXPECT_NE(run.output.find(c.file), std::string::npos) << run.output;
    EXPECT_EQ(run.exit_code, c.holds_id ? 1 : 0) << run.output << run.errors;
    EXPECT_EQ(pending_jobs(folder), c.holds_id ? 1 : 0);
    EXPECT_TRUE(fs::exists(folder / c.file)) << "a file the program did not write is never removed";
    fs::remove(folder / c.file);
    // With the file gone, a plain start is enough to finish a waiting job; no erase step is
    // repeated. Where no ID was planted, it only confirms that nothing is left to do.
    const auto started = play(folder, "start", {"wait 1", "quit"});
    EXPECT_EQ(started.exit_code, 0) << started.output << started.errors;
    EXPECT_EQ(pending_jobs(folder), 0);
    EXPECT_TRUE(participants(folder).empty());
}

// The last case lies outside exports/, so the search has to cover the whole data folder.
INSTANTIATE_TEST_SUITE_P(Cases, EraseAllLeaving,
                         ::testing::Values(EraseAllCase{"IdInASubfolder", "exports/eski/kayitlar.csv", true},
                                           EraseAllCase{"NoIdInASubfolder", "exports/eski/notlar.csv", false},
                                           EraseAllCase{"IdBesideTheFolder", "notlar/kopya.csv", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
