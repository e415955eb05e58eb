/*
 * Runs the oyunlab executable headless on a prepared data folder and checks what a report mailing
 * leaves behind: exit code, log text, the report file and its copy. The fixture imports two
 * records with one run of the program and writes a settings file beside them; the test body then
 * starts further runs that play a script on the same folder. Data passes between test and program
 * only through files in that folder and the captured output, so the files must be complete before
 * a run starts. The parameterised cases reuse this setup but rewrite the settings to point at a
 * live loopback server, whose received mails are counted as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SqliteScript.h"
#include "support/RunProcess.h"
#include "support/SmtpServer.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

// Ends with a slash because the tests append a bare script name to it.
const std::string kScripts = std::string(OYUNLAB_TEST_SOURCE_DIR) + "/tests/e2e/";

/// A data folder with two records, the supervisor codes and an SMTP server setting that
/// points at a closed local port, so the mailing fails at once and cleanly.
struct DataSceneRun : ::testing::Test {
    // GoogleTest builds a new fixture object for each test, so records, settings and reports do
    // not carry over from one test to the next.
    engine::TempDir dir{"oyunlab-e2e-data"};
    std::string data() const { return dir.path().string(); }

    // The streams written here are temporaries, closed at the end of their statement, so the
    // import run finds a complete records file.
    void SetUp() override {
        std::ofstream(dir.file("records.json")) << R"({"Session": 2, "FirstScene": 1, "Policy": 1, "Guide": 1,
                   "SessionNumber1": 1, "PlayerName1": "Ayşe", "PlayerSex1": "Kız", "PlayerAge1": "7",
                   "CardsFinished1": "Tamamlandi", "Time1": 95, "True1": 13, "Wrong1": 2, "GuideCount1": 1,
                   "SessionNumber2": 2, "PlayerName2": "Can", "PlayerSex2": "Erkek", "PlayerAge2": "5",
                   "ShapesNotFinished2": "TerkEtti", "ShapesTrue2": 4, "GuideCount2": 1})";
        auto imported =
            run_oyunlab({"prefs", "import", dir.file("records.json").string(), "--data-dir", data()});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // store that lacks the records.
        ASSERT_EQ(imported.exit_code, 0) << imported.errors;
        // A port found free now, not a fixed one that something on the machine may serve.
        std::ofstream(dir.file("oyunlab.toml")) << "supervisor_codes = [\"Deneme\", \"deneme\"]\n"
                                                   "report_mailbox = \"rapor@oyunlab.test\"\n"
                                                   "smtp_host = \"127.0.0.1\"\n"
                                                   "smtp_port = "
                                                << testing_support::unused_local_port()
                                                << "\nsmtp_password = \"gizli-parola\"\n"
                                                   "smtp_timeout_seconds = 5\n";
    }
    // Opened in binary so that line ends arrive as stored; the callers compare "\n" sequences and
    // positions counted from the end. A file that cannot be opened gives an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(dir.file(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Uses EXPECT checks throughout, so one failed expectation still lets the later ones report.
    // Standard output and errors are joined first, which leaves the checks independent of the
    // stream a message went to.
    void expect_clean_failed_mailing(const testing_support::ProcessResult& run) const {
        const std::string out = run.output + run.errors;
        EXPECT_EQ(run.exit_code, 1) << "a report not sent is a job not done\n" << out;
        EXPECT_NE(out.find("mail: the report was not sent (no connection to the server)"), std::string::npos)
            << "the log says what failed\n"
            << out;
        EXPECT_NE(out.find("oyunlab: the report mail of this run was not done"), std::string::npos) << out;
        // "success" is the text the accepted mailings are recognised by in the quit cases, so it
        // must be absent after a failure.
        EXPECT_EQ(out.find("success"), std::string::npos) << out;
        EXPECT_EQ(out.find("gizli-parola"), std::string::npos) << "never the password";
        const std::string report = read("Data.txt");
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // expected text follows from record 1 in SetUp: age "7" becomes "7 Yaş", Time1 95 becomes
        // "95 Saniye Sürdü" and True1 13 becomes "13 Doğru Tıklama".
        EXPECT_EQ(
            report.rfind("1,Ayşe,Kız,7 Yaş,,\nKartlar,Tamamlandi,,95 Saniye Sürdü,13 Doğru Tıklama,", 0), 0)
            << report;
        EXPECT_NE(report.find(",1\n\n2,Can,Erkek,5 Yaş,,\n"), std::string::npos) << report;
        // The last block is closed by a blank line too, just like the one between the two records.
        EXPECT_EQ(report.substr(report.size() - 2), "\n\n");
        EXPECT_TRUE(std::filesystem::exists(dir.file("DataCopied.txt")))
            << "a failed mailing leaves its copy";
    }
};

TEST_F(DataSceneRun, SupervisorCodeOnTheChildsMenuOpensTheDataScreenAndTheMailFailsCleanly) {
    auto run =
        run_oyunlab({"--headless", "--data-dir", data(), "--script", kScripts + "data_scene_by_code.script"});
    // Exit code 1 alone would not show that the data screen was reached, because a failed script
    // step ends with 1 as well.
    EXPECT_NE((run.output + run.errors).find("until-scene 5 DataScene"), std::string::npos) << run.output;
    expect_clean_failed_mailing(run);
}

TEST_F(DataSceneRun, TheDataScreenOpenedDirectlyMailsWithoutAServerAndFailsCleanly) {
    auto run = run_oyunlab({"--headless", "--scene", "DataScene", "--skip-supervisor-code", "--data-dir",
                            data(), "--script", kScripts + "data_scene_mail.script"});
    expect_clean_failed_mailing(run);
}

// "Session" far above the records stored (the highest an import accepts, then the highest a
// store can hold, planted by hand): the screen lists the two records there are, and the
// report holds their two blocks. Walking every number up to "Session" never reached the
// script's first step.
TEST_F(DataSceneRun, AHugeSessionOverTwoStoredRecordsShowsTheTwo) {
    // This import carries only "Session"; the two records from SetUp have to survive it, since the
    // report is checked for both below.
    std::ofstream(dir.file("session.json")) << R"({"Session": 1000000})";
    ASSERT_EQ(
        run_oyunlab({"prefs", "import", dir.file("session.json").string(), "--data-dir", data()}).exit_code,
        0);
    // The first pass writes the value the import has just stored; the second, 2^31 - 1, goes in
    // through SQL only.
    for (const std::string session : {"1000000", "2147483647"}) {
        std::string error;
        ASSERT_TRUE(engine::run_sql_script(
            dir.file("prefs.sqlite3"), "UPDATE prefs SET int_value = " + session + " WHERE key = 'Session'",
            error))
            << error;
        auto run = run_oyunlab({"--headless", "--scene", "DataScene", "--skip-supervisor-code", "--data-dir",
                                data(), "--script", kScripts + "data_scene_two_records.script"});
        EXPECT_EQ(run.exit_code, 0) << session << "\n" << run.output << run.errors;
        const std::string report = read("Data.txt");
        EXPECT_EQ(report.rfind("1,Ayşe,Kız,7 Yaş,,\n", 0), 0) << report;
        EXPECT_NE(report.find(",1\n\n2,Can,Erkek,5 Yaş,,\n"), std::string::npos) << report;
        // The first blank line after record 2 must be the last two characters of the file. A third
        // block, or a second report appended by the second pass, would put text after that blank
        // line and move the match away from the end.
        EXPECT_EQ(report.find("\n\n", report.find("2,Can,")), report.size() - 2) << "two blocks, no more";
    }
}

/// A quit while a mail is out, or once it has ended, against the real loopback server.
struct QuitCase {
    // Becomes part of the GoogleTest test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    testing_support::SmtpServer::Mode mode;
    bool closed_port;          ///< no server at all: nothing listens on the port
    const char* script;        ///< after the data screen opened directly
    int exit_code;
    // Each entry must occur somewhere in the joined output; order is not checked. Entries may be
    // fragments, such as the one that stops after "not confirmed".
    std::vector<std::string> logged;
    // Counts what the server took in, not what the program saw confirmed: the dropped mail counts
    // 1 although its run exits with 1.
    int mails_received;
};

// GoogleTest uses this to print the parameter in its messages, showing the case name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const QuitCase& c) {
    return out << c.name;
}

// The "3 s" comes from the timeout the test writes for Mode::Silent; change both together.
const char* const kWaitLine = "mail: waiting for the mailing under way to end (at most 3 s)";
const char* const kNotDone = "oyunlab: the report mail of this run was not done";

using Mode = testing_support::SmtpServer::Mode;
// The wait line is expected only where the quit comes while a silent server still holds the
// mailing open. In the last two cases until-mail has already seen the outcome, and its 60 lies
// above both configured timeouts, 3 and 30.
const QuitCase kQuitCases[] = {
    {"QuitWhileTheServerNeverAnswers", Mode::Silent, false, "click ClickedMain\nquit\n", 1,
     {kWaitLine, "mail: the report was not sent (no answer in time)", kNotDone}, 0},
    {"WindowClosedWhileTheServerNeverAnswers", Mode::Silent, false, "click ClickedMain\nwindow close\n", 1,
     {kWaitLine, "mail: the report was not sent (no answer in time)", kNotDone}, 0},
    {"QuitWhileTheServerDropsTheMailUnconfirmed", Mode::Drop, false, "click ClickedMain\nquit\n", 1,
     {"mail: the report was not sent (sent but not confirmed", kNotDone}, 1},
    {"QuitWhileTheServerAccepts", Mode::StartTls, false, "click ClickedMain\nquit\n", 0, {"success"}, 1},
    {"QuitOnAClosedPort", Mode::StartTls, true, "click ClickedMain\nquit\n", 1,
     {"mail: the report was not sent (no connection to the server)", kNotDone}, 0},
    // With the outcome settled and shown: the supervisor closes its panel, then quits.
    {"QuitAfterTheServerAccepted", Mode::StartTls, false,
     "click ClickedMain\nuntil-mail 60\nclick CloseMailPanel\nexpect-scene DataScene\nquit\n", 0, {"success"},
     1},
    {"QuitAfterNoAnswerWasShown", Mode::Silent, false,
     "click ClickedMain\nuntil-mail 60\nclick CloseMailPanel\nexpect-scene DataScene\nquit\n", 1,
     {"mail: the report was not sent (no answer in time)", kNotDone}, 0},
};

// Inherits the per-test data folder and import, but shares one set of certificates across all
// cases.
struct QuitDuringMailing : DataSceneRun, ::testing::WithParamInterface<QuitCase> {
    // Held by pointer so that the folder can be created before the first case and removed after
    // the last; the certificate paths refer into it.
    static inline std::unique_ptr<engine::TempDir> certificate_folder;
    static inline testing_support::TestCertificates certificates;

    static void SetUpTestSuite() {
        certificate_folder = std::make_unique<engine::TempDir>("oyunlab-e2e-certs");
        certificates = testing_support::TestCertificates::make(certificate_folder->path());
    }
    static void TearDownTestSuite() { certificate_folder.reset(); }
};

// Whatever the moment of the quit, the run waits for the mailing's own deadline, logs its
// outcome, and its exit code says whether the report went out.
TEST_P(QuitDuringMailing, TheExitCodeSaysWhetherTheReportWentOut) {
    const QuitCase& c = GetParam();
    engine::TempDir server_folder{"oyunlab-e2e-smtp"};
    // Silent and Plain get no certificates; the other modes receive the shared ones.
    const bool tls = c.mode != Mode::Silent && c.mode != Mode::Plain;
    // Started before the settings are written because they need its port. The mailbox and password
    // match the ones written there.
    testing_support::SmtpServer server(server_folder.path(), c.mode, tls ? &certificates : nullptr,
                                       "rapor@oyunlab.test", "gizli-parola", 60);
    ASSERT_GT(server.port(), 0);
    // In the closed-port case the server keeps running unused, so its mail count can still be
    // checked to be 0.
    const int port = c.closed_port ? testing_support::unused_local_port() : server.port();
    // Replaces the settings from SetUp, as opening the stream truncates the file. No supervisor
    // codes are needed because the run skips that check. The certificate path stands in single
    // quotes, a TOML literal string, so backslashes in it are not read as escapes.
    std::ofstream(dir.file("oyunlab.toml")) << "report_mailbox = \"rapor@oyunlab.test\"\n"
                                               "smtp_host = \"127.0.0.1\"\n"
                                               "smtp_port = "
                                            << port << "\nsmtp_password = \"gizli-parola\"\n"
                                            << "smtp_ca_file = '" << certificates.ca.string() << "'\n"
                                            // Only a server that never answers needs the deadline
                                            // to pass; a healthy exchange must never race it.
                                            << "smtp_timeout_seconds = " << (c.mode == Mode::Silent ? 3 : 30)
                                            << "\n";
    std::ofstream(dir.file("steps.txt")) << c.script;
    auto run = run_oyunlab({"--headless", "--scene", "DataScene", "--skip-supervisor-code", "--data-dir",
                            data(), "--script", dir.file("steps.txt").string()});
    const std::string out = run.output + run.errors;
    EXPECT_EQ(run.exit_code, c.exit_code) << out;
    for (const std::string& line : c.logged) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // The listed lines show what must be logged; these checks rule out the opposite outcome
    // appearing beside it.
    if (c.exit_code == 0) {
        EXPECT_EQ(out.find("not sent"), std::string::npos) << out;
        EXPECT_EQ(out.find(kNotDone), std::string::npos) << out;
    } else {
        EXPECT_EQ(out.find("success"), std::string::npos) << out;
        EXPECT_TRUE(std::filesystem::exists(dir.file("DataCopied.txt"))) << "a failed mailing keeps its copy";
    }
    // Read after the program has exited, so no mail from this run can still be on its way out.
    EXPECT_EQ(static_cast<int>(server.mails().size()), c.mails_received);
    EXPECT_EQ(out.find("gizli-parola"), std::string::npos) << "never the password";
}

// The generator uses the case name as the test's suffix instead of an index, so a single case can
// be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, QuitDuringMailing, ::testing::ValuesIn(kQuitCases),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

// until-mail is the first line of the script, hence "steps.txt:1:" in the expected message.
// Without a mailing to wait for, the step must fail the run instead of passing silently.
TEST_F(DataSceneRun, UntilMailFailsWhenNoMailingWasTried) {
    std::ofstream(dir.file("steps.txt")) << "until-mail 1\nquit\n";
    auto run = run_oyunlab({"--headless", "--scene", "DataScene", "--skip-supervisor-code", "--data-dir",
                            data(), "--script", dir.file("steps.txt").string()});
    const std::string out = run.output + run.errors;
    EXPECT_EQ(run.exit_code, 1) << out;
    EXPECT_NE(out.find("steps.txt:1: until-mail: no report mailing was tried before this step"),
              std::string::npos)
        << out;
}

}  // namespace
