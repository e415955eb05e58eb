#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/SmtpServer.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

const std::string kScripts = std::string(OYUNLAB_TEST_SOURCE_DIR) + "/tests/e2e/";

/// A data folder with two records, the supervisor codes and an SMTP server setting that
/// points at a closed local port, so the mailing fails at once and cleanly.
struct DataSceneRun : ::testing::Test {
    engine::TempDir dir{"oyunlab-e2e-data"};
    std::string data() const { return dir.path().string(); }

    void SetUp() override {
        std::ofstream(dir.file("records.json")) << R"({"Session": 2, "FirstScene": 1, "Policy": 1, "Guide": 1,
                   "SessionNumber1": 1, "PlayerName1": "Ayşe", "PlayerSex1": "Kız", "PlayerAge1": "7",
                   "CardsFinished1": "Tamamlandi", "Time1": 95, "True1": 13, "Wrong1": 2, "GuideCount1": 1,
                   "SessionNumber2": 2, "PlayerName2": "Can", "PlayerSex2": "Erkek", "PlayerAge2": "5",
                   "ShapesNotFinished2": "TerkEtti", "ShapesTrue2": 4, "GuideCount2": 1})";
        auto imported =
            run_oyunlab({"prefs", "import", dir.file("records.json").string(), "--data-dir", data()});
        ASSERT_EQ(imported.exit_code, 0) << imported.errors;
        std::ofstream(dir.file("oyunlab.toml")) << "supervisor_codes = [\"Deneme\", \"deneme\"]\n"
                                                   "report_mailbox = \"rapor@oyunlab.test\"\n"
                                                   "smtp_host = \"127.0.0.1\"\n"
                                                   "smtp_port = 9\n"
                                                   "smtp_password = \"gizli-parola\"\n"
                                                   "smtp_timeout_seconds = 5\n";
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir.file(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void expect_clean_failed_mailing(const testing_support::ProcessResult& run) const {
        const std::string out = run.output + run.errors;
        EXPECT_EQ(run.exit_code, 0) << out;
        EXPECT_NE(out.find("mail:"), std::string::npos) << "the log says what failed\n" << out;
        EXPECT_EQ(out.find("success"), std::string::npos) << out;
        EXPECT_EQ(out.find("gizli-parola"), std::string::npos) << "never the password";
        const std::string report = read("Data.txt");
        EXPECT_EQ(
            report.rfind("1,Ayşe,Kız,7 Yaş,,\nKartlar,Tamamlandi,,95 Saniye Sürdü,13 Doğru Tıklama,", 0), 0)
            << report;
        EXPECT_NE(report.find(",1\n\n2,Can,Erkek,5 Yaş,,\n"), std::string::npos) << report;
        EXPECT_EQ(report.substr(report.size() - 2), "\n\n");
        EXPECT_TRUE(std::filesystem::exists(dir.file("DataCopied.txt")))
            << "a failed mailing leaves its copy";
    }
};

TEST_F(DataSceneRun, SupervisorCodeOnTheChildsMenuOpensTheDataScreenAndTheMailFailsCleanly) {
    auto run =
        run_oyunlab({"--headless", "--data-dir", data(), "--script", kScripts + "data_scene_by_code.script"});
    EXPECT_NE((run.output + run.errors).find("until-scene 5 DataScene"), std::string::npos) << run.output;
    expect_clean_failed_mailing(run);
}

TEST_F(DataSceneRun, TheDataScreenOpenedDirectlyMailsWithoutAServerAndFailsCleanly) {
    auto run = run_oyunlab({"--headless", "--scene", "DataScene", "--data-dir", data(), "--script",
                            kScripts + "data_scene_mail.script"});
    expect_clean_failed_mailing(run);
}

// Quitting the real game while a mail is out (a server that never answers) waits for the
// mailing's own deadline, then logs its outcome; the copy stays for the next mailing.
TEST_F(DataSceneRun, QuittingDuringASendWaitsForTheDeadlineAndLogsTheOutcome) {
    engine::TempDir server_folder{"oyunlab-e2e-smtp"};
    testing_support::SmtpServer server(server_folder.path(), testing_support::SmtpServer::Mode::Silent,
                                       nullptr, "rapor@oyunlab.test", "gizli-parola", 60);
    ASSERT_GT(server.port(), 0);
    std::ofstream(dir.file("oyunlab.toml")) << "report_mailbox = \"rapor@oyunlab.test\"\n"
                                               "smtp_host = \"127.0.0.1\"\n"
                                               "smtp_port = "
                                            << server.port()
                                            << "\n"
                                               "smtp_password = \"gizli-parola\"\n"
                                               "smtp_timeout_seconds = 2\n";
    std::ofstream(dir.file("quit.txt")) << "click ClickedMain\nquit\n";
    auto run = run_oyunlab({"--headless", "--scene", "DataScene", "--data-dir", data(), "--script",
                            dir.file("quit.txt").string()});
    const std::string out = run.output + run.errors;
    // "no answer in time" from a server that never answers shows the wait ended at the
    // deadline; run_oyunlab's own bound only stops a hang.
    EXPECT_NE(out.find("mail: waiting for the mailing under way to end (at most 2 s)"), std::string::npos)
        << out;
    EXPECT_NE(out.find("(no answer in time)"), std::string::npos) << out;
    EXPECT_EQ(out.find("success"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir.file("DataCopied.txt")));
    EXPECT_EQ(out.find("gizli-parola"), std::string::npos) << "never the password";
}

}  // namespace
