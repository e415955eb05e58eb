#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "platform/services/Clock.h"
#include "reports/ReportMailing.h"
#include "reports/TxtSendMail.h"
#include "reports/mono_gmail.h"
#include "support/SmtpServer.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using testing_support::SmtpServer;
using testing_support::TestCertificates;
using testing_support::TestWorld;

namespace {

constexpr const char* kMailbox = "rapor@oyunlab.test";
constexpr const char* kPassword = "s3cret-Parola-7";

/// A report with what mail transports like to damage: a line far longer than 998
/// bytes, bare line feeds, Turkish letters and a trailing empty line.
std::string awkward_report() {
    return "1,Ayşe Çağlar,Kız,7 Yaş," + std::string(3000, 'x') + ",\nKartlar,,,0 Saniye Sürdü\n\n.\n.dot\n\n";
}

struct Mailing : ::testing::Test {
    static inline std::unique_ptr<engine::TempDir> certificate_folder;
    static inline TestCertificates certificates;

    static void SetUpTestSuite() {
        certificate_folder = std::make_unique<engine::TempDir>("oyunlab-certs");
        certificates = TestCertificates::make(certificate_folder->path());
    }
    static void TearDownTestSuite() { certificate_folder.reset(); }

    TestWorld world;
    engine::TempDir server_folder{"oyunlab-smtp"};
    std::map<std::string, std::string> settings;  // key → TOML value

    void SetUp() override {
        for (const char* name :
             {"OYUNLAB_REPORT_MAILBOX", "OYUNLAB_SMTP_HOST", "OYUNLAB_SMTP_PASSWORD", "OYUNLAB_SMTP_PORT",
              "OYUNLAB_SMTP_CA_FILE", "OYUNLAB_SMTP_USER", "OYUNLAB_SMTP_TIMEOUT_SECONDS"})
            unsetenv(name);
        settings = {{"report_mailbox", std::string("\"") + kMailbox + "\""},
                    {"smtp_host", "\"127.0.0.1\""},
                    {"smtp_password", std::string("\"") + kPassword + "\""},
                    {"smtp_ca_file", "'" + certificates.ca.string() + "'"},
                    {"smtp_timeout_seconds", "3"}};
    }

    std::unique_ptr<SmtpServer> start_server(SmtpServer::Mode mode = SmtpServer::Mode::StartTls) {
        auto server = std::make_unique<SmtpServer>(
            server_folder.path(), mode, mode == SmtpServer::Mode::StartTls ? &certificates : nullptr,
            kMailbox, kPassword, 30);
        settings["smtp_port"] = std::to_string(server->port());
        return server;
    }

    void apply_settings() {
        std::ofstream file(world.data_folder() / "oyunlab.toml");
        for (const auto& [key, value] : settings) file << key << " = " << value << "\n";
        file.close();
        world.reload_settings();
    }

    template <class Mailer>
    reports::ReportMailing& start_mailer_scene() {
        apply_settings();
        world.add_scene("Mail", [](engine::Scene& scene) { scene.create("Mailer").add<Mailer>(); });
        world.load("Mail");
        world.step();
        return world.get<Mailer>("Mailer");
    }

    bool copy_exists() { return world.files().exists("/DataCopied.txt"); }
    bool password_in_log() {
        for (const auto& line : world.log().lines())
            if (line.find(kPassword) != std::string::npos) return true;
        return false;
    }
};

template <class Mailer>
void mails_the_report(Mailing& t) {
    auto server = t.start_server();
    t.world.device().name = "Ayşe'nin tableti";
    ASSERT_TRUE(t.world.files().write_text("/Data.txt", awkward_report()));
    auto& mailer = t.start_mailer_scene<Mailer>();
    const std::string time_text = engine::default_date_time_text(t.world.clock().now());

    mailer.ClickedMain();

    EXPECT_EQ(t.world.log().count("success"), 1);
    EXPECT_TRUE(t.copy_exists());
    const auto mails = server->mails();
    ASSERT_EQ(mails.size(), 1u);
    const auto& mail = mails[0];
    EXPECT_TRUE(mail.tls);
    EXPECT_EQ(mail.mail_from, kMailbox);
    EXPECT_EQ(mail.rcpt_tos, std::vector<std::string>{kMailbox});
    EXPECT_EQ(mail.from, kMailbox);
    EXPECT_EQ(mail.to, kMailbox);
    EXPECT_EQ(mail.subject, "Ayşe'nin tableti");
    EXPECT_EQ(mail.body, "Player Data\r\nDevice ID : 0123456789abcdef\r\nTime : " + time_text +
                             "\r\nLanguage : Turkish");
    EXPECT_EQ(mail.attachment_name, "DataCopied.txt");
    EXPECT_EQ(mail.attachment, awkward_report());
    EXPECT_EQ(server->auth_attempts().size(), 1u);
    EXPECT_FALSE(t.password_in_log());

    // One second later the copy goes, and "Deleted" follows.
    t.world.run_for(0.9);
    EXPECT_TRUE(t.copy_exists());
    t.world.run_for(0.2);
    EXPECT_FALSE(t.copy_exists());
    EXPECT_EQ(t.world.log().count("Deleted"), 1);
    EXPECT_TRUE(t.world.files().exists("/Data.txt"));
}

TEST_F(Mailing, TxtSendMailSendsTheReportOverStartTls) {
    mails_the_report<reports::TxtSendMail>(*this);
}
TEST_F(Mailing, MonoGmailBehavesTheSame) {
    mails_the_report<reports::mono_gmail>(*this);
}

TEST_F(Mailing, AnEmptyReportIsSentAsAnEmptyAttachmentAndASecondMailingReplacesTheCopy) {
    auto server = start_server();
    ASSERT_TRUE(world.files().write_text("/Data.txt", ""));
    auto& mailer = start_mailer_scene<reports::TxtSendMail>();
    mailer.ClickedMain();
    world.run_for(0.5);
    ASSERT_TRUE(world.files().write_text("/Data.txt", "second\n"));
    mailer.ClickedMain();
    EXPECT_EQ(world.files().read_text("/DataCopied.txt"), "second\n");
    world.run_for(0.6);  // the first deletion removes the second copy
    EXPECT_FALSE(copy_exists());
    world.run_for(0.6);  // the second deletion finds no file and still logs
    EXPECT_EQ(world.log().count("Deleted"), 2);
    EXPECT_EQ(world.engine().programming_errors(), 0);
    const auto mails = server->mails();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].attachment, "");
    EXPECT_EQ(mails[0].attachment_name, "DataCopied.txt");
    EXPECT_EQ(mails[1].attachment, "second\n");
}

struct FailureCase {
    const char* name;
    std::function<std::unique_ptr<SmtpServer>(Mailing&)> arrange;
    const char* log_fragment;  // part of the line that says what failed
    bool copy_made;
};

const FailureCase kFailures[] = {
    {"wrong password",
     [](Mailing& t) {
         auto server = t.start_server();
         t.settings["smtp_password"] = "\"not-the-password\"";
         return server;
     },
     "Login denied", true},
    {"no server listening",
     [](Mailing& t) {
         t.settings["smtp_port"] = std::to_string(testing_support::unused_local_port());
         return std::unique_ptr<SmtpServer>();
     },
     "Couldn't connect", true},
    {"server without STARTTLS", [](Mailing& t) { return t.start_server(SmtpServer::Mode::Plain); },
     "STARTTLS not supported", true},
    {"certificate from an unknown authority",
     [](Mailing& t) {
         auto server = t.start_server();
         t.settings["smtp_ca_file"] = "'" + Mailing::certificates.other_ca.string() + "'";
         return server;
     },
     "certificate", true},
    {"server that never answers",
     [](Mailing& t) {
         t.settings["smtp_timeout_seconds"] = "1";
         return t.start_server(SmtpServer::Mode::Silent);
     },
     "Timeout", true},
    {"missing password setting",
     [](Mailing& t) {
         auto server = t.start_server();
         t.settings.erase("smtp_password");
         return server;
     },
     "smtp_password is not set", true},
    {"missing report file",
     [](Mailing& t) {
         auto server = t.start_server();
         EXPECT_TRUE(t.world.files().remove("/Data.txt"));
         return server;
     },
     "no report file", false},
};

struct MailingFailure : Mailing, ::testing::WithParamInterface<FailureCase> {};

TEST_P(MailingFailure, LeavesTheCopyLogsNoSuccessAndSchedulesNoDeletion) {
    ASSERT_TRUE(world.files().write_text("/Data.txt", "report\n"));
    auto server = GetParam().arrange(*this);
    auto& mailer = start_mailer_scene<reports::TxtSendMail>();
    const auto started = std::chrono::steady_clock::now();

    mailer.ClickedMain();

    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(world.log().count("success"), 0);
    EXPECT_TRUE(world.log().contains(GetParam().log_fragment))
        << "log lacks \"" << GetParam().log_fragment << "\"";
    EXPECT_EQ(copy_exists(), GetParam().copy_made);
    EXPECT_FALSE(mailer.is_invoking("DelCopied"));
    EXPECT_FALSE(mailer.busy());
    world.run_for(1.5);
    EXPECT_EQ(copy_exists(), GetParam().copy_made);
    EXPECT_EQ(world.log().count("Deleted"), 0);
    EXPECT_FALSE(password_in_log());
    if (server) {
        EXPECT_TRUE(server->mails().empty());
        // Without TLS the password is never offered to the server.
        for (const auto& attempt : server->auth_attempts())
            EXPECT_NE(attempt.find("tls=True"), std::string::npos) << attempt;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MailingFailure, ::testing::ValuesIn(kFailures), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
