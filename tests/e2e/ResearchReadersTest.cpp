/*
 * Drives the real executable through registrations and plays, exports what it stored and lets
 * pandas, openpyxl and R judge the result, since a file can look right and still load with wrong
 * types. ExportedFolder does the playing in its constructor; a test then exports into a folder
 * beside the data and hands that to a reader script, which answers by exit code or with JSON. The
 * withdrawal tests go further: they take the participant code from the exported records, withdraw
 * that child and search what is left in the data folder. Another test kills a run in the middle of
 * a play and reads its record's times from a later export. The time zone is set in the test
 * process itself, before the game is started.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>

#include <nlohmann/json.hpp>

#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::ProcessResult;
using testing_support::run_oyunlab;
using testing_support::run_program;

namespace {

namespace fs = std::filesystem;

constexpr const char* kZone = "Europe/Istanbul";
// Typed as the child's note and handed to the reader scripts as well. The apostrophe, semicolon,
// quotes and Turkish letters are the characters that a wrong separator, quoting or encoding would
// damage.
constexpr const char* kInfo = "Ayşe'nin notu; ğüşİıöç, \"tırnak\"";
// The exit code by which a reader script says that its library is missing, kept apart from 1,
// which Python also gives for an uncaught error. A missing library skips a test; other failures
// must fail it.
constexpr int kReaderMissing = 77;

// A file that cannot be opened gives an empty string, in which every search finds nothing. A test
// that expects an absence must therefore first show that the text was there.
std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// A data folder made by the real executable on a device in Istanbul: a child whose name
/// a spreadsheet would run as a formula registers (no age given) and, in a second run,
/// leaves the Shapes game by quitting; then Mert (6) registers and plays a whole
/// autoplayed visit.
class ExportedFolder {
public:
    // The runs share one data folder and build on each other, so their order matters. Failures are
    // recorded with EXPECT, because ASSERT returns from its function and cannot be used in a
    // constructor; the later runs still go ahead after a failed one.
    explicit ExportedFolder(const std::string& name) : name_(name) {
        setenv("TZ", kZone, 1);
        fs::create_directories(data());
        // Must hold the same code that export_on_the_data_screen() types into inputSifre.
        std::ofstream(data() / "oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n";
        play("register",
             {"until-scene 5 Entry", "click PolicyAccepted", "answer-gate", "wait 1", "click GirlClicked", "wait 2",
              "type inputField " + name, std::string("type inputFieldInfo ") + kInfo, "select dSex 1",
              "select dAge 0", "click oynaTiklandi", "until-scene 5 Entry 2", "wait 0.5", "quit"});
        // Gives the first child events and a play of its own. Without this run the withdrawal
        // would have only a record to remove, and the row counts of events and plays would not
        // fall.
        play("shapes", {"until-scene 5 Entry 1", "wait 1.6", "click MatchClick", "until-scene 5 Match",
                        "wait 2", "quit"});
        play("new-player", {"until-scene 5 Entry 1", "click NewPlayerPanelOpen", "hold OpenNewPlayerScene 1",
                            "until-scene 5 Entry", "click BoyClicked", "wait 2", "type inputField Mert",
                            "type inputFieldInfo ikiz", "select dSex 2", "select dAge 4",
                            "click oynaTiklandi", "until-scene 5 Entry 2", "wait 0.5", "quit"});
        const auto visit = run_oyunlab({"--headless", "--autoplay", "--data-dir", data().string()});
        EXPECT_EQ(visit.exit_code, 0) << visit.errors;
    }

    fs::path data() const { return dir_.path() / "data"; }
    // Lies beside data(), not in it: the copies made here keep the child's name after a
    // withdrawal, and a search of data() must not meet them.
    fs::path exports() const { return dir_.path() / "out"; }

    /// Every export in both formats, by the real `oyunlab export`, into exports().
    void export_all() const {
        fs::create_directories(exports());
        // Two formats of five tables make ten files, named by table and format, such as
        // events.json; the reader scripts get the whole folder.
        for (const char* format : {"csv", "json"})
            for (const auto& [name, flag] : {std::pair{"records", ""},
                                             {"events", "--events"},
                                             {"plays", "--plays"},
                                             {"consents", "--consents"},
                                             {"codebook", "--codebook"}}) {
                std::vector<std::string> arguments = {
                    "export",
                    "--format",
                    format,
                    "--data-dir",
                    data().string(),
                    "--out",
                    (exports() / (std::string(name) + "." + format)).string()};
                // The records are the default export and have no flag of their own. Passing their
                // empty string on would hand the program an empty argument.
                if (*flag) arguments.push_back(flag);
                const auto run = run_oyunlab(arguments);
                EXPECT_EQ(run.exit_code, 0) << run.errors;
            }
        const auto workbook = run_oyunlab({"export", "--format", "xlsx", "--data-dir", data().string(),
                                           "--out", (exports() / "oyunlab.xlsx").string()});
        EXPECT_EQ(workbook.exit_code, 0) << workbook.errors;
    }

    /// The data screen's export, as the supervisor taps it.
    void export_on_the_data_screen() {
        // Exports with names, into the exports folder inside data(). The withdrawal tests need the
        // name in these files, or there would be nothing to remove.
        play("data-screen", {"until-scene 5 Entry 1", "click AnketPanelOpen", "click SifrePanelOpen", "answer-gate",
                             "type inputSifre Deneme", "until-scene 5 DataScene", "wait 0.5",
                             "click OpenExportPanel", "click ExportWithNames", "wait 0.5", "quit"});
    }

    // Needs export_all() first and reads the file as it was then, so the code can still be had
    // after a withdrawal. It takes the first "P-" in the records and 14 characters after it, which
    // is the child registered first; the result is empty when there is no such text.
    std::string participant() const {
        const std::string csv = read_bytes(exports() / "records.csv");
        const auto at = csv.find("P-");
        return at == std::string::npos ? std::string() : csv.substr(at, 16);
    }

private:
    void play(const std::string& step_name, const std::vector<std::string>& steps) {
        const fs::path file = dir_.file(step_name + ".script");
        std::ofstream out(file);
        for (const auto& step : steps) out << step << "\n";
        // Closed before the run, so that the buffered steps are on disk when the game reads them.
        out.close();
        const auto run =
            run_oyunlab({"--headless", "--data-dir", data().string(), "--script", file.string()});
        EXPECT_EQ(run.exit_code, 0) << step_name << "\n" << run.errors;
    }

    std::string name_;
    engine::TempDir dir_{"oyunlab-readers"};
};

std::string reader_script(const char* name) {
    return std::string(OYUNLAB_TEST_SOURCE_DIR) + "/tests/support/readers/" + name;
}

/// Runs a reader script on `what` (the exports folder, or a file of it); skips the test
/// (saying why) when its reader is not installed.
void expect_reader_accepts(const std::string& program, const std::string& script, const fs::path& what,
                           const std::string& name) {
    // The scripts take their arguments by position: the path, the child's name, the note, the
    // zone. A change of order here must be made in each of them too.
    const ProcessResult run = run_program(program, {script, what.string(), name, kInfo, kZone}, 120);
    // 127 is the usual code for a program that was not found. The skip returns from this helper
    // only, not from the test, so the call has to stay the last statement of a test.
    if (run.exit_code == 127 || run.exit_code == kReaderMissing)
        GTEST_SKIP() << program << " cannot read the exports on this machine: " << run.output << run.errors;
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
}

TEST(ResearchReaders, PandasLoadsEveryExportWithTypesTimesAndMissingValuesAsTheyAre) {
    ExportedFolder folder("=Su");
    folder.export_all();
    // Debian's interpreter: its pandas is the one scripts/setup.sh installs.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    expect_reader_accepts(python, reader_script("read_exports.py"), folder.exports(), "=Su");
}

TEST(ResearchReaders, OpenpyxlFindsNumbersTimesAndTextsNeverFormulasInTheWorkbook) {
    ExportedFolder folder("=Su");
    folder.export_all();
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    expect_reader_accepts(python, reader_script("read_xlsx.py"), folder.exports() / "oyunlab.xlsx", "=Su");
}

TEST(ResearchReaders, RLoadsEveryExportWithTypesTimesAndMissingValuesAsTheyAre) {
    // Set before the first run so that R, started later, can take the Turkish letters as UTF-8
    // whatever the machine's own locale is.
    setenv("LC_ALL", "C.UTF-8", 1);
    // The plus sign is the one formula opener that the withdrawal tests below do not use.
    ExportedFolder folder("+Su");
    folder.export_all();
    expect_reader_accepts("Rscript", reader_script("read_exports.R"), folder.exports(), "+Su");
}

// A run killed in the middle of a play never stamps its record at quit: the record still
// gets its start and end, from the events acknowledged before the kill.
TEST(RecordTimes, AKilledRunsRecordStillHasItsStartAndEnd) {
    setenv("TZ", kZone, 1);
    engine::TempDir dir{"oyunlab-killed-times"};
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    const fs::path script = dir.file("killed.script");
    std::ofstream(script) << "until-scene 5 Entry\nclick PolicyAccepted\nanswer-gate\nwait 1\nclick GirlClicked\nwait 2\n"
                             "type inputField Ayşe\nclick oynaTiklandi\nuntil-scene 5 Entry 2\nwait 1.6\n"
                             "click MatchClick\nuntil-scene 5 Match\nwait 3\nwait 3600\n";
    testing_support::LiveProcess game(
        {"--headless", "--data-dir", data.string(), "--script", script.string()});
    // The wait of an hour is the 14th line of the script, and seeing it start proves that the play
    // is open. A step added or removed above changes the number here.
    ASSERT_TRUE(game.wait_for_line("script 14: wait 3600")) << game.output();
    game.send(SIGKILL);
    EXPECT_EQ(game.wait(), -1) << "killed, not ended";

    const auto exported = run_oyunlab({"export", "--format", "json", "--data-dir", data.string()});
    ASSERT_EQ(exported.exit_code, 0) << exported.errors;
    const auto rows = nlohmann::json::parse(exported.output)["rows"];
    ASSERT_FALSE(rows.empty()) << exported.output;
    const auto& record = rows.back();
    EXPECT_TRUE(record["exit_time"].is_null()) << "no quit stamp after a kill";
    ASSERT_TRUE(record["started_at"].is_string()) << record.dump();
    ASSERT_TRUE(record["ended_at"].is_string()) << record.dump();
    // Istanbul keeps +03:00 all year, so the ending holds on any date. With one offset and one
    // layout, comparing the two times as text also compares them as times.
    EXPECT_TRUE(record["started_at"].get<std::string>().ends_with("+03:00")) << record["started_at"];
    EXPECT_LE(record["started_at"].get<std::string>(), record["ended_at"].get<std::string>());
}

// The guarded form ("'=Su", quoted) must not hide the child from the withdrawal's search.
class FormulaName : public ::testing::TestWithParam<const char*> {};

TEST_P(FormulaName, AWithdrawnChildLeavesNoTraceInAnyExportFile) {
    const std::string name = GetParam();
    ExportedFolder folder(name);
    folder.export_all();
    folder.export_on_the_data_screen();
    const fs::path screen_exports = folder.data() / "exports";
    ASSERT_TRUE(fs::exists(screen_exports)) << "the data screen wrote no export";
    bool held = false;
    // Looks for the bare name, which finds the guarded form too: "'=Su" contains "=Su". One file
    // with the name is enough.
    for (const auto& entry : fs::directory_iterator(screen_exports))
        held = held || read_bytes(entry.path()).find(name) != std::string::npos;
    ASSERT_TRUE(held) << "the exports must hold the name first, or this test proves nothing";

    const std::string participant = folder.participant();
    ASSERT_FALSE(participant.empty());
    const auto withdrawn =
        run_oyunlab({"withdraw", "--participant", participant, "--data-dir", folder.data().string()});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;
    // Walks the whole data folder, not only its exports, so the store and anything else kept there
    // must have lost both the name and the participant code.
    for (const auto& entry : fs::recursive_directory_iterator(folder.data())) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = read_bytes(entry.path());
        EXPECT_EQ(bytes.find(name), std::string::npos) << entry.path().filename() << " still holds " << name;
        EXPECT_EQ(bytes.find(participant), std::string::npos) << entry.path().filename();
    }
}

/// The cells of a workbook as openpyxl reads them (see readers/workbook_cells.py); null when
/// openpyxl is not installed (the test is then skipped).
nlohmann::json workbook_cells(const fs::path& workbook, const std::vector<std::string>& texts) {
    std::vector<std::string> arguments = {reader_script("workbook_cells.py"), workbook.string()};
    arguments.insert(arguments.end(), texts.begin(), texts.end());
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const ProcessResult run = run_program(python, arguments, 120);
    // Null means only that the reader is missing. Output that is not JSON comes back as a
    // discarded value, which is not null, so the caller does not skip and its first lookup throws,
    // failing the test.
    if (run.exit_code == kReaderMissing || run.exit_code == 127) return nullptr;
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    return nlohmann::json::parse(run.output, nullptr, false);
}

// An empty path means that no workbook was found, which the caller has to check. A second workbook
// is recorded as a failure, since the test could then be reading the wrong one.
fs::path only_workbook(const fs::path& exports) {
    fs::path found;
    for (const auto& entry : fs::directory_iterator(exports))
        if (entry.path().extension() == ".xlsx") {
            EXPECT_TRUE(found.empty()) << "two workbooks in " << exports;
            found = entry.path();
        }
    return found;
}

// The usual case: the supervisor exported on the data screen (CSV files and the workbook),
// later the first child is withdrawn. The workbook is compressed, so no byte search would
// ever find the child in it: it must be read as a spreadsheet reads it.
TEST(ResearchReaders, TheDataScreensWorkbookLosesTheWithdrawnChildsRowsAndKeepsTheOthers) {
    const std::string name = "Şule";
    ExportedFolder folder(name);
    folder.export_all();
    folder.export_on_the_data_screen();
    const std::string participant = folder.participant();
    ASSERT_FALSE(participant.empty());
    const fs::path workbook = only_workbook(folder.data() / "exports");
    ASSERT_FALSE(workbook.empty()) << "the data screen wrote no workbook";

    const auto before = workbook_cells(workbook, {name, participant, "Mert"});
    if (before.is_null()) GTEST_SKIP() << "openpyxl is not installed";
    // The comparison includes the order of the sheets. The consents have an export of their own
    // but no sheet here.
    EXPECT_EQ(before["sheets"], nlohmann::json({"records", "events", "plays", "codebook"}));
    ASSERT_GT(before["found"][name], 0) << "the workbook must hold the child first, or this proves nothing";
    ASSERT_GT(before["found"][participant], 0);

    const auto withdrawn =
        run_oyunlab({"withdraw", "--participant", participant, "--data-dir", folder.data().string()});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;

    ASSERT_TRUE(fs::exists(workbook)) << "the workbook of the children who stay was removed";
    const auto after = workbook_cells(workbook, {name, participant, "Mert"});
    EXPECT_EQ(after["found"][name], 0) << after.dump();
    EXPECT_EQ(after["found"][participant], 0) << after.dump();
    EXPECT_EQ(after["found"]["Mert"], before["found"]["Mert"]) << "the other child's rows must stay";
    // Fewer rows show that the first child's were taken out, and more than none that Mert's
    // stayed. The counts of numbers and times catch a rewrite that keeps the rows but turns their
    // cells into text.
    for (const char* table : {"records", "events", "plays"}) {
        EXPECT_LT(after["tables"][table]["rows"], before["tables"][table]["rows"]) << table;
        EXPECT_GT(after["tables"][table]["rows"], 0) << table;
        EXPECT_GT(after["tables"][table]["numbers"], 0) << table << ": numbers must stay numbers";
        EXPECT_GT(after["tables"][table]["times"], 0) << table << ": times must stay times";
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the signs are spelled
// out by position. A fourth value would also be called "At", and duplicate names are rejected:
// extend the naming together with the list.
INSTANTIATE_TEST_SUITE_P(Names, FormulaName, ::testing::Values("=Su", "-Su", "@Su"), [](const auto& info) {
    return std::string(info.index == 0 ? "Equals" : info.index == 1 ? "Minus" : "At");
});

}  // namespace
