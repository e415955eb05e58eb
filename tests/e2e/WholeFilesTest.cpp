// Files the game writes are whole or not there, and stay inside the data folder. The real
// executable is killed with SIGKILL at a chosen system call of a write (strace's fault
// injector, matched on the file or the folder the call touches, so the kill lands at the
// same point on any machine), then started again; and it runs with a symbolic link where
// each of its files or folders should be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/SmtpServer.h"
#include "support/TempDir.h"

using testing_support::LiveProcess;
using testing_support::run_oyunlab;

namespace {

namespace fs = std::filesystem;

constexpr const char* kToDataScreen =
    "until-scene 5 Entry 1\nclick AnketPanelOpen\nclick SifrePanelOpen\nanswer-gate\ntype inputSifre Deneme\n"
    "until-scene 5 DataScene\n";

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

/// Every regular file under the folder, by its path inside it, with its bytes.
std::map<std::string, std::string> files_under(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            found[fs::relative(entry.path(), folder).string()] = read_bytes(entry.path());
    return found;
}

/// A data folder beside an "outside" folder, with two children's records, the supervisor
/// code, a survey address and a mail server setting that points at a closed port.
struct DataFolder : ::testing::Test {
    engine::TempDir dir{"oyunlab-whole-files"};
    fs::path data = dir.file("data");
    fs::path outside = dir.file("outside");

    void SetUp() override {
        fs::create_directories(data);
        fs::create_directories(outside);
        import(R"({"Session": 2, "FirstScene": 1, "Policy": 1, "Guide": 1,
                   "SessionNumber1": 1, "PlayerName1": "Ayşe", "PlayerInfo1": "sol elini kullanır",
                   "SessionNumber2": 2, "PlayerName2": "Can", "GuideCount2": 1})");
        std::ofstream(data / "oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n"
                                                "survey_url = \"https://anket.oyunlab.test/form\"\n"
                                                "report_mailbox = \"rapor@oyunlab.test\"\n"
                                                "smtp_host = \"127.0.0.1\"\n"
                                                "smtp_port = "
                                             << testing_support::unused_local_port()
                                             << "\nsmtp_password = \"gizli\"\nsmtp_timeout_seconds = 5\n";
    }
    void import(const std::string& keys) const {
        std::ofstream(dir.file("keys.json")) << keys;
        const auto imported =
            run_oyunlab({"prefs", "import", dir.file("keys.json").string(), "--data-dir", data});
        ASSERT_EQ(imported.exit_code, 0) << imported.errors;
    }
    fs::path script(const std::string& steps) const {
        static int count = 0;
        const fs::path file = dir.file("steps-" + std::to_string(++count) + ".txt");
        std::ofstream(file) << steps;
        return file;
    }
    testing_support::ProcessResult play(const std::string& steps) const {
        return run_oyunlab({"--headless", "--script", script(steps).string(), "--data-dir", data}, 180);
    }
    /// The game under strace, killed by it at the first system call of `inject` that touches
    /// one of `paths` (a file, or a folder whose descriptor the call uses).
    /// `when` picks a later call than the first ("2": the second).
    int play_until_killed(const std::string& steps, const std::vector<fs::path>& paths,
                          const std::string& calls, std::string& output, const std::string& when = "") const {
        std::vector<std::string> wrapper{"strace", "-f", "-qq", "-o", "/dev/null", "-e", "signal=none"};
        for (const auto& path : paths) wrapper.insert(wrapper.end(), {"-P", path.string()});
        const std::string inject = calls + ":signal=SIGKILL" + (when.empty() ? "" : ":when=" + when);
        wrapper.insert(wrapper.end(), {"-e", "trace=" + calls, "-e", "inject=" + inject});
        LiveProcess::Options options;
        options.wrapper = wrapper;
        LiveProcess game({"--headless", "--script", script(steps).string(), "--data-dir", data.string()},
                         options);
        const int exit_code = game.wait(180);
        output = game.output();
        return exit_code;
    }
};

struct KillPoint {
    const char* name;
    std::vector<std::string> watched;  // files or folders of the data folder the kill waits on ("": itself)
    const char* inject;                // the system calls it waits for
    const char* steps;                 // on the data screen
    const char* partial_in;            // the folder the cut-off partial file is left in
    const char* partial_holds;         // what the partial file holds by then ("": nothing yet)
    bool report_kept;                  // the kill came before the report was replaced
};

class KilledWhileWriting : public DataFolder, public ::testing::WithParamInterface<KillPoint> {};

TEST_P(KilledWhileWriting, NoFileIsLeftEmptyOrPartAndTheNextStartRemovesAndLogsTheLeftover) {
    const KillPoint& point = GetParam();
    const auto first = play(std::string(kToDataScreen) + "quit\n");
    ASSERT_EQ(first.exit_code, 0) << first.output << first.errors;
    const std::string report_before = read_bytes(data / "Data.txt");
    ASSERT_NE(report_before.find("2,Can,"), std::string::npos) << report_before;
    import(R"({"Session": 3, "SessionNumber3": 3, "PlayerName3": "Deniz"})");

    std::vector<fs::path> watched;
    for (const std::string& name : point.watched) watched.push_back(name.empty() ? data : data / name);
    std::string output;
    const int killed = play_until_killed(std::string(kToDataScreen) + point.steps + "wait 60\nquit\n",
                                         watched, point.inject, output);
    ASSERT_EQ(killed, -1) << "the game was not killed at the write: " << output;

    // Right after the kill: the report is the old one or the new one, whole, and the one
    // file cut off is a partial file beside its name.
    const std::string report_after_kill = read_bytes(data / "Data.txt");
    if (point.report_kept) {
        EXPECT_EQ(report_after_kill, report_before);
    } else {
        EXPECT_NE(report_after_kill.find("3,Deniz,"), std::string::npos) << report_after_kill;
        EXPECT_TRUE(report_after_kill.ends_with("\n\n"));
    }
    std::vector<std::string> partials;
    for (const auto& [name, bytes] : files_under(data))
        if (name.ends_with(".partial")) partials.push_back(name);
    ASSERT_EQ(partials.size(), 1u) << "the kill was meant to cut one write off";
    EXPECT_EQ(fs::path(partials[0]).parent_path().string(), point.partial_in);
    const std::string partial_bytes = read_bytes(data / partials[0]);
    if (*point.partial_holds) {
        EXPECT_NE(partial_bytes.find(point.partial_holds), std::string::npos) << partial_bytes;
    } else {
        EXPECT_EQ(partial_bytes, "");
    }

    const auto next = play("until-scene 5 Entry 1\nquit\n");
    EXPECT_EQ(next.exit_code, 0) << next.output << next.errors;
    EXPECT_NE(next.output.find("files: removed " + partials[0] + ", left by a write that a crash cut off"),
              std::string::npos)
        << next.output;
    for (const auto& [name, bytes] : files_under(data)) {
        EXPECT_FALSE(name.ends_with(".partial")) << name << " is still there";
        // The store's journal files may be empty by right.
        if (!name.starts_with("prefs.sqlite3")) {
            EXPECT_FALSE(bytes.empty()) << name;
        }
    }
    EXPECT_EQ(read_bytes(data / "Data.txt"), report_after_kill);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KilledWhileWriting,
    ::testing::Values(
        // Where the report used to be truncated: a kill here left it empty.
        KillPoint{"ReportRewriteAtItsFirstWrite",
                  {"Data.txt", "Data.txt.partial"},
                  "write,writev,pwrite64",
                  "",
                  "",
                  "",
                  true},
        KillPoint{
            "ReportRewriteBeforeItsRename", {""}, "rename,renameat,renameat2", "", "", "3,Deniz,", true},
        KillPoint{"ExportBeforeItsRename",
                  {"exports"},
                  "rename,renameat,renameat2",
                  "click OpenExportPanel\nclick ExportWithNames\n",
                  "exports",
                  "Ayşe",
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// A mailing that did not end leaves its copy; a rewrite of the report cut off between the
// report and the copy leaves the copy behind for one moment only: the next rewrite makes it
// the report again, so it never keeps a child the records no longer hold.
TEST_F(DataFolder, TheMailingCopyFollowsTheReportEvenAfterARewriteWasCutOffBetweenTheTwo) {
    const auto mailed = play(std::string(kToDataScreen) + "click ClickedMain\nuntil-mail 60\nquit\n");
    ASSERT_EQ(mailed.exit_code, 1) << "the mailing fails at the closed port: " << mailed.output;
    ASSERT_NE(read_bytes(data / "DataCopied.txt").find("Ayşe"), std::string::npos)
        << "a failed mailing leaves its copy";
    import(R"({"PlayerName1": "Elif", "PlayerInfo1": ""})");

    // Killed at the second rename into the data folder: the report is replaced, the copy not yet.
    std::string output;
    const int killed = play_until_killed(std::string(kToDataScreen) + "wait 60\nquit\n", {data},
                                         "rename,renameat,renameat2", output, "2");
    ASSERT_EQ(killed, -1) << output;
    ASSERT_EQ(read_bytes(data / "Data.txt").find("Ayşe"), std::string::npos);

    const auto next = play(std::string(kToDataScreen) + "quit\n");
    ASSERT_EQ(next.exit_code, 0) << next.output;
    const std::string report = read_bytes(data / "Data.txt");
    EXPECT_EQ(read_bytes(data / "DataCopied.txt"), report);
    EXPECT_NE(report.find("1,Elif,"), std::string::npos) << report;
    for (const auto& [name, bytes] : files_under(data))
        if (name != "oyunlab.log" && !name.starts_with("prefs.sqlite3")) {
            EXPECT_EQ(bytes.find("Ayşe"), std::string::npos) << name;
        }
}

// The store a link to a store elsewhere: the game reads it, writes nothing through it, and
// says that nothing is saved.
TEST_F(DataFolder, AStoreThatIsALinkIsReadButNeverWrittenThrough) {
    for (const char* companion : {"-wal", "-shm"})
        fs::remove(data / ("prefs.sqlite3" + std::string(companion)));
    fs::rename(data / "prefs.sqlite3", outside / "prefs.sqlite3");
    const std::string before = read_bytes(outside / "prefs.sqlite3");
    fs::create_symlink(outside / "prefs.sqlite3", data / "prefs.sqlite3");

    const auto run = play(std::string(kToDataScreen) + "quit\n");

    EXPECT_EQ(run.exit_code, 1) << "nothing of the run was saved: " << run.output;
    EXPECT_NE(run.output.find("prefs.sqlite3 is a symbolic link; it is left alone"), std::string::npos)
        << run.output;
    EXPECT_EQ(read_bytes(outside / "prefs.sqlite3"), before);
    EXPECT_TRUE(fs::is_symlink(data / "prefs.sqlite3"));
    for (const char* companion : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(outside / ("prefs.sqlite3" + std::string(companion)))) << companion;
    EXPECT_NE(read_bytes(data / "Data.txt").find("1,Ayşe,"), std::string::npos) << "the records were read";
}

// On the command line: a withdrawal that cannot rewrite the report through a link says so in
// English and does not claim success.
TEST_F(DataFolder, AWithdrawalThatFindsALinkForTheReportSaysSoAndExitsWithAFailure) {
    fs::remove_all(data);
    const auto registered = run_oyunlab(
        {"--headless", "--script", std::string(OYUNLAB_TEST_SOURCE_DIR) + "/tests/e2e/entry_register.txt",
         "--data-dir", data.string()});
    ASSERT_EQ(registered.exit_code, 0) << registered.output;
    const auto exported = run_oyunlab({"export", "--format", "csv", "--data-dir", data.string()});
    const auto at = exported.output.find("P-");
    ASSERT_NE(at, std::string::npos) << exported.output;
    const std::string id = exported.output.substr(at, 16);
    std::ofstream(outside / "Data.txt") << "a researcher's own notes\n";
    fs::create_symlink(outside / "Data.txt", data / "Data.txt");

    const auto withdrawn = run_oyunlab({"withdraw", "--participant", id, "--data-dir", data.string()});

    EXPECT_EQ(withdrawn.exit_code, 1) << withdrawn.errors;
    EXPECT_NE(withdrawn.errors.find("Data.txt was not cleaned: it is a symbolic link; it was left alone"),
              std::string::npos)
        << withdrawn.errors;
    EXPECT_NE(
        withdrawn.errors.find("the withdrawal is not finished; these files still hold the child or were "
                              "left alone: Data.txt"),
        std::string::npos)
        << withdrawn.errors;
    EXPECT_EQ(read_bytes(outside / "Data.txt"), "a researcher's own notes\n");
    EXPECT_TRUE(fs::is_symlink(data / "Data.txt"));
}

struct LinkInPlace {
    const char* name;      // the case
    const char* file;      // the file or folder of the data folder that is a link instead
    bool folder;           // it should be a folder
    const char* steps;     // on the data screen, what writes it, and what the screen says
    const char* log_line;  // what the run says in its log
    int exit_code;         // 1: a file the supervisor's job (or the log) needed was not written
};

class LinkWhereAFileShouldBe : public DataFolder, public ::testing::WithParamInterface<LinkInPlace> {};

TEST_P(LinkWhereAFileShouldBe, TheLinkAndWhatItPointsAtAreLeftAloneAndTheRunSaysSo) {
    const LinkInPlace& place = GetParam();
    // What the link points at: a researcher's own file, or a folder with a document and an archive.
    const fs::path target = outside / place.file;
    if (place.folder) {
        fs::create_directories(target);
        std::ofstream(target / "tez.docx") << "tezin son hali\n";
        std::ofstream(target / "arsiv.zip", std::ios::binary) << std::string("PK\3\4\0\0", 6);
    } else {
        std::ofstream(target, std::ios::binary) << "bir araştırmacının kendi dosyası\n";
    }
    const auto before =
        place.folder ? files_under(target) : std::map<std::string, std::string>{{"", read_bytes(target)}};
    fs::remove(data / place.file);  // the import's log
    fs::create_symlink(target, data / place.file);

    const auto run = play(std::string(kToDataScreen) + place.steps + "quit\n");

    EXPECT_NE(run.output.find("script"), std::string::npos);
    EXPECT_EQ(run.output.find("script " + dir.path().string()), std::string::npos)
        << "a step failed, so the screen did not say so:\n"
        << run.output;
    EXPECT_NE(run.output.find(place.log_line), std::string::npos) << run.output;
    EXPECT_EQ(run.exit_code, place.exit_code) << run.output;
    EXPECT_TRUE(fs::is_symlink(data / place.file));
    EXPECT_EQ(fs::read_symlink(data / place.file), target);
    const auto after =
        place.folder ? files_under(target) : std::map<std::string, std::string>{{"", read_bytes(target)}};
    EXPECT_EQ(after, before) << "written through the link";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkWhereAFileShouldBe,
    ::testing::Values(
        LinkInPlace{"Data.txt", "Data.txt", false, "expect-text EraseStatus Data.txt yerinde bir sembolik bağlantı var\n",
                    "files: Data.txt is a symbolic link; it is left alone", 1},
        LinkInPlace{"exports", "exports", true,
                    "click OpenExportPanel\nclick ExportWithNames\nuntil-job 60\n"
                    "expect-text EraseStatus Dışa aktarılamadı: exports yerinde bir sembolik bağlantı var\n",
                    "files: exports is a symbolic link; it is left alone", 1},
        LinkInPlace{"DataCopied.txt", "DataCopied.txt", false,
                    "click ClickedMain\nuntil-mail 60\n"
                    "expect-text Message DataCopied.txt yerinde bir sembolik bağlantı var\n",
                    "files: DataCopied.txt is a symbolic link; it is left alone", 1},
        // The screen opened, and nothing else: the report's mailing copy cannot follow it.
        LinkInPlace{"DataCopied.txt opened", "DataCopied.txt", false,
                    "expect-text EraseStatus DataCopied.txt yerinde bir sembolik bağlantı var\n",
                    "files: DataCopied.txt is a symbolic link; it is left alone", 1},
        // Opening a link is no supervisor's job that writes: the screen says it failed.
        LinkInPlace{"opened-links.txt", "opened-links.txt", false, "click Anket\nexpect-text EraseStatus Anket formu açılamadı\n",
                    "files: opened-links.txt is a symbolic link; it is left alone", 0},
        LinkInPlace{"oyunlab.log", "oyunlab.log", false, "", "oyunlab.log is a symbolic link; it is left alone", 1}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// An exports folder that is a regular file: nothing is exported, the screen says so and
// the run exits 1, and the file is left as it was.
TEST_F(DataFolder, AnExportOntoAFileWhereTheFolderShouldBeFailsTheRun) {
    std::ofstream(data / "exports") << "a supervisor's own file\n";

    const auto run = play(std::string(kToDataScreen) +
                          "click OpenExportPanel\nclick ExportWithNames\nuntil-job 60\nexpect-text EraseStatus Dışa aktarılamadı\nquit\n");

    EXPECT_EQ(run.output.find("script " + dir.path().string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("oyunlab: the export of this run was not done"), std::string::npos) << run.output;
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_EQ(read_bytes(data / "exports"), "a supervisor's own file\n");
}

// --- the program's own temporary files, and no one else's -------------------------------------

struct LeftoverCleaner {
    const char* name;
    std::vector<std::string> arguments;  // before --data-dir; "" for a game that goes to the data screen
};

class LeftoverPartials : public DataFolder, public ::testing::WithParamInterface<LeftoverCleaner> {};

TEST_P(LeftoverPartials, OnlyThoseOfTheProgramsOwnWritersAreRemovedAndLogged) {
    const std::vector<std::string> own = {"Data.txt.partial", "DataCopied.txt.partial",
                                          "opened-links.txt.partial",
                                          "exports/oyunlab-kayitlar-20270103-081500.csv.partial",
                                          "exports/oyunlab-olaylar-20270103-081500.csv.partial",
                                          "exports/oyunlab-oyunlar-20270103-081500.csv.partial",
                                          "exports/datapackage.json.partial"};
    // A supervisor's own files that merely end the same way.
    const std::vector<std::string> others = {"notes.partial", "exports/notes.partial",
                                             "exports/oyunlab-kayitlar-taslak.csv.partial"};
    fs::create_directories(data / "exports");
    for (const auto& name : own) std::ofstream(data / name) << "P-1234,Ayş";
    for (const auto& name : others) std::ofstream(data / name) << "a supervisor's own " << name << "\n";

    std::vector<std::string> arguments = GetParam().arguments;
    std::ofstream(dir.file("keys.json")) << R"({"Session": 2})";
    for (std::string& argument : arguments)
        if (argument == "KEYS") argument = dir.file("keys.json").string();
    const auto run = arguments.empty() ? play(std::string(kToDataScreen) + "quit\n") : [&] {
        arguments.insert(arguments.end(), {"--data-dir", data.string()});
        return run_oyunlab(arguments, 180);
    }();

    const std::string said = run.output + run.errors;
    for (const auto& name : own) {
        EXPECT_FALSE(fs::exists(data / name)) << name;
        EXPECT_NE(said.find("files: removed " + name + ", left by a write that a crash cut off"), std::string::npos)
            << name << "\n" << said;
    }
    for (const auto& name : others) {
        EXPECT_EQ(read_bytes(data / name), "a supervisor's own " + name + "\n") << name;
        EXPECT_EQ(said.find("removed " + name), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftoverPartials,
    ::testing::Values(LeftoverCleaner{"GameStart", {}},
                      LeftoverCleaner{"Import", {"prefs", "import", "KEYS"}},
                      LeftoverCleaner{"Withdraw", {"withdraw", "--participant", "P-0000-0000-0000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The log is part of what a writing command writes: with a link in its place the command
// does its job, leaves the link's target alone, says so and exits 1.
TEST_F(DataFolder, AWritingCommandWhoseLogIsALinkDoesItsJobSaysSoAndExits1) {
    const fs::path target = outside / "own.log";
    std::ofstream(target) << "someone's own log\n";
    fs::remove(data / "oyunlab.log");
    fs::create_symlink(target, data / "oyunlab.log");
    std::ofstream(dir.file("more.json")) << R"({"Session": 3, "PlayerName3": "Deniz"})";

    const auto run = run_oyunlab({"prefs", "import", dir.file("more.json").string(), "--data-dir", data});

    EXPECT_EQ(run.exit_code, 1) << run.errors;
    EXPECT_NE(run.errors.find("prefs import: the log file " + (data / "oyunlab.log").string() +
                              " could not be written"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(read_bytes(target), "someone's own log\n");
    const auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data});
    EXPECT_NE(dumped.output.find("\"PlayerName3\": \"Deniz\""), std::string::npos) << "the import was done";
}

}  // namespace
