/*
 * Presses the report mailers and the data screen in a test world and checks what reaches a local
 * SMTP server, the log, the files and the screen text. The fixture keeps settings as TOML text; a
 * test changes them, starts a server (which adds its port), and only then writes them to the world
 * and loads a scene. A mailing is then followed frame by frame until the mailer is no longer busy,
 * and the server's record is compared with the outcome. Success runs as one shared check for two
 * mailer classes, failures as a table of cases, and the panel tests go through finger input on the
 * real screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/services/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "reports/MailingGuard.h"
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

// Sender and recipient are the same mailbox, and the test server is started with it and kPassword
// as the one login it is given.
constexpr const char* kMailbox = "rapor@oyunlab.test";
constexpr const char* kPassword = "s3cret-Parola-7";

/// A report with what mail transports like to damage: a line far longer than 998
/// bytes, bare line feeds, Turkish letters and a trailing empty line.
std::string awkward_report() {
    // In SMTP a line holding a single dot ends the message, and a line that starts with a dot has
    // that dot doubled in transit. The ".\n.dot" part shows a transport that cuts the report short
    // or loses a dot.
    return "1,Ayşe Çağlar,Kız,7 Yaş," + std::string(3000, 'x') + ",\nKartlar,,,0 Saniye Sürdü\n\n.\n.dot\n\n";
}

// Each test gets its own world, server folder and settings map. The certificates are static
// because they do not change between tests, so one set serves the whole suite.
struct Mailing : ::testing::Test {
    static inline std::unique_ptr<engine::TempDir> certificate_folder;
    static inline TestCertificates certificates;

    // Suites built on fixtures derived from this one run this again, since they inherit it. Each
    // run makes a new folder and new certificates, so the pair stays matched.
    static void SetUpTestSuite() {
        certificate_folder = std::make_unique<engine::TempDir>("oyunlab-certs");
        certificates = TestCertificates::make(certificate_folder->path());
    }
    static void TearDownTestSuite() { certificate_folder.reset(); }

    TestWorld world;
    engine::TempDir server_folder{"oyunlab-smtp"};
    std::map<std::string, std::string> settings;  // key → TOML value

    void SetUp() override {
        // A variable left in the shell that runs the tests could otherwise stand in for a setting
        // that a test changes or erases, such as the missing password.
        for (const char* name :
             {"OYUNLAB_REPORT_MAILBOX", "OYUNLAB_SMTP_HOST", "OYUNLAB_SMTP_PASSWORD", "OYUNLAB_SMTP_PORT",
              "OYUNLAB_SMTP_CA_FILE", "OYUNLAB_SMTP_USER", "OYUNLAB_SMTP_TIMEOUT_SECONDS", "OYUNLAB_SMTP_TLS"})
            unsetenv(name);
        // The values are TOML source, not plain strings: text carries its own quotes and numbers
        // carry none. The certificate path stands in single quotes, which TOML reads literally,
        // without escapes. There is no smtp_port here; start_server or the test adds it.
        settings = {{"report_mailbox", std::string("\"") + kMailbox + "\""},
                    {"smtp_host", "\"127.0.0.1\""},
                    {"smtp_password", std::string("\"") + kPassword + "\""},
                    {"smtp_ca_file", "'" + certificates.ca.string() + "'"},
                    // Long enough that a healthy exchange on a loaded machine never meets
                    // it; the cases about the deadline set their own.
                    {"smtp_timeout_seconds", "30"}};
    }

    // Call this before apply_settings or start_mailer_scene: the port goes only into the map, and
    // the world learns of it when the map is written. The returned pointer owns the server, so the
    // test must hold it until the exchange has ended.
    std::unique_ptr<SmtpServer> start_server(SmtpServer::Mode mode = SmtpServer::Mode::StartTls,
                                             double delay_seconds = 0) {
        // The Plain and Silent modes never get as far as TLS, so they are started without
        // certificates.
        const bool tls = mode != SmtpServer::Mode::Plain && mode != SmtpServer::Mode::Silent;
        auto server = std::make_unique<SmtpServer>(server_folder.path(), mode, tls ? &certificates : nullptr,
                                                   kMailbox, kPassword, 30, delay_seconds);
        settings["smtp_port"] = std::to_string(server->port());
        return server;
    }

    void apply_settings() {
        // Opening the file empties it, so a key erased from the map is also gone from the world's
        // settings after the reload.
        std::ofstream file(world.data_folder() / "oyunlab.toml");
        for (const auto& [key, value] : settings) file << key << " = " << value << "\n";
        // The text must be out of the stream's buffer before the reload reads the file.
        file.close();
        world.reload_settings();
    }

    // Returns the common base type, so the helpers below work with either mailer class. The
    // settings are written first, then the scene is loaded and given one frame before the first
    // press.
    template <class Mailer>
    reports::ReportMailing& start_mailer_scene() {
        apply_settings();
        world.add_scene("Mail", [](engine::Scene& scene) { scene.create("Mailer").add<Mailer>(); });
        world.load("Mail");
        world.step();
        return world.get<Mailer>("Mailer");
    }

    /// Frames of almost no game time while a mail is out, so delayed calls keep their
    /// moments; the count shows the screen kept drawing.
    static constexpr float kWaitFrame = 1e-4f;
    /// Presses the mailer and runs frames until its mailing ended; returns the frames run.
    int send(reports::ReportMailing& mailer) {
        mailer.ClickedMain();
        return frames_until_done(mailer);
    }
    int frames_until_done(reports::ReportMailing& mailer) {
        int frames = 0;
        // The cap only stops a hung test; the mailer's own deadline ends every send.
        for (; mailer.busy() && frames < 200000; ++frames) {
            // Game time and real time part here: 1000 of these frames are 0.1 s for delayed calls,
            // while the sleep leaves the exchange at least 0.2 s of real time. At the cap the
            // sleeps alone add up to 40 s, more than the 30 s deadline set by default.
            world.step(1, kWaitFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_FALSE(mailer.busy()) << "the mailing never ended";
        return frames;
    }

    bool copy_exists() { return world.files().exists("/DataCopied.txt"); }
    // Looks through the lines logged so far, so it only proves something once the exchange has
    // ended.
    bool password_in_log() {
        for (const auto& line : world.log().lines())
            if (line.find(kPassword) != std::string::npos) return true;
        return false;
    }
};

/// The value of a header of a raw message, empty when it has none.
std::string header_value(const std::string& raw, const std::string& name) {
    // Without a blank line the find gives npos and the whole text counts as headers. A match in
    // the body is thus ruled out for a normal message.
    const std::string head = raw.substr(0, raw.find("\r\n\r\n"));
    for (std::size_t start = 0; start < head.size();) {
        std::size_t end = head.find("\r\n", start);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(start, end - start);
        // The name must stand at the start of the line, with the same case and followed by a colon
        // and a space. For "Date" the value begins after six characters. Folded continuation lines
        // are not joined to it.
        if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
        start = end + 2;
    }
    return {};
}

// Holds the whole success case as a function of the mailer type, so that both classes are held to
// exactly the same mail, log lines and file changes.
template <class Mailer>
void mails_the_report(Mailing& t) {
    auto server = t.start_server();
    t.world.device().name = "Ayşe'nin tableti";
    ASSERT_TRUE(t.world.files().write_text("/Data.txt", awkward_report()));
    auto& mailer = t.start_mailer_scene<Mailer>();
    // Read before the press, so the body is compared with the time at which the mailing was asked
    // for, not with the time after the frames of the send.
    const std::string time_text = engine::default_date_time_text(t.world.clock().now());

    t.send(mailer);

    EXPECT_EQ(t.world.log().count("success"), 1);
    EXPECT_EQ(mailer.last_outcome(), engine::MailOutcome::Sent);
    EXPECT_EQ(mailer.outcome_text(), "Rapor gönderildi.");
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
    // The body arrives with CRLF line ends, and its last line has none after it.
    EXPECT_EQ(mail.body, "Player Data\r\nDevice ID : 0123456789abcdef\r\nTime : " + time_text +
                             "\r\nLanguage : Turkish");
    EXPECT_EQ(mail.attachment_name, "DataCopied.txt");
    // Unlike the body, the attachment must come back byte for byte: its bare line feeds may not
    // turn into CRLF, and the long line may not be split.
    EXPECT_EQ(mail.attachment, awkward_report());
    EXPECT_EQ(server->auth_attempts().size(), 1u);
    EXPECT_FALSE(t.password_in_log());
    EXPECT_FALSE(header_value(mail.raw, "Date").empty());
    // The part after the @ is the mailbox's domain, closed by the angle bracket that ends a
    // Message-ID.
    EXPECT_NE(header_value(mail.raw, "Message-ID").find("@oyunlab.test>"), std::string::npos);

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

// The run's exit code follows the report's last try: a try that failed is undone until
// the supervisor tries again and the mail goes out.
TEST_F(Mailing, AFailedMailingTriedAgainUntilItGoesOutLeavesNoJobUndone) {
    auto server = start_server();
    // start_server has just stored the working port. It is kept aside so that the second try can
    // use it after the first has been sent to a port where nothing listens.
    const std::string server_port = settings["smtp_port"];
    ASSERT_TRUE(world.files().write_text("/Data.txt", "report\n"));
    settings["smtp_port"] = std::to_string(testing_support::unused_local_port());
    auto& mailer = start_mailer_scene<reports::TxtSendMail>();
    EXPECT_TRUE(world.engine().jobs().undone().empty()) << "nothing was asked yet";
    send(mailer);
    EXPECT_EQ(mailer.last_outcome(), engine::MailOutcome::NoConnection);
    EXPECT_EQ(world.engine().jobs().undone().size(), 1u);
    settings["smtp_port"] = server_port;
    // The scene is not loaded again: the same mailer must pick up the changed port at its next
    // press.
    apply_settings();
    send(mailer);
    EXPECT_EQ(mailer.last_outcome(), engine::MailOutcome::Sent);
    EXPECT_TRUE(world.engine().jobs().undone().empty());
    // Both tries stay counted although the job is no longer undone, so the count and the undone
    // list answer different questions.
    EXPECT_EQ(world.engine().jobs().ended_tries(reports::kReportMailJob), 2);
    EXPECT_EQ(server->mails().size(), 1u);
}

// smtp_tls = "implicit" asks for TLS from the first byte on any port (port 465 gets it
// without the setting).
TEST_F(Mailing, ImplicitTlsIsUsedWhenTheSettingAsksForIt) {
    // This server expects TLS at once and does not offer STARTTLS first, so a mail can only arrive
    // if the setting reached the client.
    auto server = start_server(SmtpServer::Mode::Implicit);
    ASSERT_TRUE(world.files().write_text("/Data.txt", "report\n"));
    settings["smtp_tls"] = "\"implicit\"";
    auto& mailer = start_mailer_scene<reports::TxtSendMail>();
    send(mailer);
    EXPECT_EQ(mailer.last_outcome(), engine::MailOutcome::Sent) << mailer.outcome_text();
    const auto mails = server->mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].tls);
}

TEST_F(Mailing, AnEmptyReportIsSentAsAnEmptyAttachmentAndASecondMailingReplacesTheCopy) {
    auto server = start_server();
    ASSERT_TRUE(world.files().write_text("/Data.txt", ""));
    auto& mailer = start_mailer_scene<reports::TxtSendMail>();
    send(mailer);
    // Puts the second mailing half a second after the first. The deletions are then due at about
    // 1.0 s and 1.5 s, and the two runs of 0.6 s below end at about 1.1 s and 1.7 s, one after
    // each.
    world.run_for(0.5);
    ASSERT_TRUE(world.files().write_text("/Data.txt", "second\n"));
    send(mailer);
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
    // Mail systems may treat two messages with the same ID as one, so even two mails from the same
    // mailer in quick succession need different IDs.
    EXPECT_NE(header_value(mails[0].raw, "Message-ID"), header_value(mails[1].raw, "Message-ID"));
}

// One row of the failure table. arrange runs before the scene is loaded, so it can change settings
// and files, and it hands over the server the test must keep alive, or null where there is none.
struct FailureCase {
    const char* name;
    std::function<std::unique_ptr<SmtpServer>(Mailing&)> arrange;
    const char* log_fragment;  // part of the line that says what failed
    const char* screen_text;   // the start of what the supervisor reads
    bool copy_made;
    bool server_stored;  // the server kept the mail without confirming it
};

// Deadlines of a few seconds against a server that waits 20 s: "unconfirmed" rather than
// "sent" shows the deadline, not the server, ended the exchange.
const FailureCase kFailures[] = {
    {"wrong password",
     [](Mailing& t) {
         auto server = t.start_server();
         t.settings["smtp_password"] = "\"not-the-password\"";
         return server;
     },
     "(login refused)", "Rapor gönderilemedi: posta sunucusu kullanıcı adını veya parolayı", true, false},
    {"no server listening",
     [](Mailing& t) {
         // With no server to return, the test leaves out its checks on stored mails and logins.
         t.settings["smtp_port"] = std::to_string(testing_support::unused_local_port());
         return std::unique_ptr<SmtpServer>();
     },
     "(no connection to the server)", "Rapor gönderilemedi: posta sunucusuna bağlanılamadı", true, false},
    {"server without STARTTLS", [](Mailing& t) { return t.start_server(SmtpServer::Mode::Plain); },
     "(no secure connection)", "Rapor gönderilemedi: posta sunucusuyla güvenli bağlantı", true, false},
    {"certificate from an unknown authority",
     [](Mailing& t) {
         auto server = t.start_server();
         // The server keeps its certificate; only the authority the client trusts is swapped, so
         // the failure comes from the check of the certificate and not from TLS itself.
         t.settings["smtp_ca_file"] = "'" + Mailing::certificates.other_ca.string() + "'";
         return server;
     },
     "(certificate not trusted)", "Rapor gönderilemedi: posta sunucusunun sertifikası güvenilir değil", true,
     false},
    {"server that never answers",
     [](Mailing& t) {
         // One second is enough here: the server never answers, so a slow machine cannot change
         // the outcome.
         t.settings["smtp_timeout_seconds"] = "1";
         return t.start_server(SmtpServer::Mode::Silent);
     },
     "(no answer in time)", "Rapor gönderilemedi: posta sunucusu zamanında yanıt vermedi", true, false},
    {"server that confirms the mail too late",
     [](Mailing& t) {
         t.settings["smtp_timeout_seconds"] =
             "10";  // the upload ends well inside it on a loaded machine; the reply comes at 20 s
         return t.start_server(SmtpServer::Mode::Late, 20);
     },
     "it is not sent again by itself", "Rapor sunucuya ulaşmış olabilir, ama sunucu aldığını doğrulamadı",
     true, true},
    {"server that stores the mail and drops the connection",
     [](Mailing& t) { return t.start_server(SmtpServer::Mode::Drop); }, "it is not sent again by itself",
     "Rapor sunucuya ulaşmış olabilir, ama sunucu aldığını doğrulamadı", true, true},
    {"server refusing the greeting",
     [](Mailing& t) { return t.start_server(SmtpServer::Mode::RefuseEhlo); },
     "(refused by the server): ", "Rapor gönderilemedi: posta sunucusu isteği reddetti. Sunucunun yanıtı: \"504 5.5.2",
     true, false},
    {"server refusing the sender",
     [](Mailing& t) { return t.start_server(SmtpServer::Mode::RefuseMail); },
     "the server replied: 553 5.7.1 <rapor@oyunlab.test>: Sender address rejected",
     "Rapor gönderilemedi: posta sunucusu isteği reddetti. Sunucunun yanıtı: \"553 5.7.1 <rapor@oyunlab.test>: "
     "Sender address rejected",
     true, false},
    {"server refusing the recipient",
     [](Mailing& t) { return t.start_server(SmtpServer::Mode::RefuseRcpt); }, "the server replied: 550 5.1.1",
     "Rapor gönderilemedi: posta sunucusu isteği reddetti. Sunucunun yanıtı: \"550 5.1.1", true, false},
    {"server with an endless greeting",
     [](Mailing& t) { return t.start_server(SmtpServer::Mode::EndlessBanner); },
     "(the server's reply could not be read)", "Rapor gönderilemedi: posta sunucusunun yanıtı okunamadı", true,
     false},
    {"server with a greeting line of 10 MB",
     [](Mailing& t) { return t.start_server(SmtpServer::Mode::HugeGreeting); },
     "(the server's reply could not be read)", "Rapor gönderilemedi: posta sunucusunun yanıtı okunamadı", true,
     false},
    {"server resetting the connection at DATA",
     [](Mailing& t) { return t.start_server(SmtpServer::Mode::ResetOnData); },
     "(the server closed the connection)", "Rapor gönderilemedi: posta sunucusu bağlantıyı kesti", true, false},
    {"unknown TLS mode",
     [](Mailing& t) {
         auto server = t.start_server();
         // The copy is expected although the setting is bad, as in the two cases after this one;
         // of all the cases only the missing report leaves no copy.
         t.settings["smtp_tls"] = "\"ssl\"";
         return server;
     },
     "smtp_tls must be \"starttls\" or \"implicit\", not \"ssl\"",
     "Rapor gönderilemedi: e-posta ayarı hatalı (smtp_tls", true, false},
    {"missing password setting",
     [](Mailing& t) {
         auto server = t.start_server();
         t.settings.erase("smtp_password");
         return server;
     },
     "smtp_password is not set", "Rapor gönderilemedi: e-posta ayarı eksik (smtp_password).", true, false},
    {"port out of range",
     [](Mailing& t) {
         auto server = t.start_server();
         // TCP ports end at 65535. A value beyond that is reported like a port that was never set,
         // which is why the screen text calls the setting missing.
         t.settings["smtp_port"] = "99999";  // never replaced by 587
         return server;
     },
     "smtp_port is not configured (", "Rapor gönderilemedi: e-posta ayarı eksik (smtp_port).", true, false},
    {"missing report file",
     [](Mailing& t) {
         auto server = t.start_server();
         // The test has already written the report when arrange runs, so this case has to take it
         // away again.
         EXPECT_TRUE(t.world.files().remove("/Data.txt"));
         return server;
     },
     "no report file", "Rapor gönderilemedi: rapor dosyası yok.", false, false},
};

// Joins the mail fixture with a table row, so each row runs as a test of its own with a fresh
// world and can't be affected by the row before it.
struct MailingFailure : Mailing, ::testing::WithParamInterface<FailureCase> {};

TEST_P(MailingFailure, SaysWhatFailedLeavesTheCopyAndNeverResends) {
    ASSERT_TRUE(world.files().write_text("/Data.txt", "report\n"));
    // The order matters: the report exists before arrange, which may remove it, and arrange comes
    // before the scene, whose start writes the settings to the file.
    auto server = GetParam().arrange(*this);
    auto& mailer = start_mailer_scene<reports::TxtSendMail>();
    const auto started = std::chrono::steady_clock::now();

    send(mailer);

    // The outcome is the proof that the deadline held (a server that never answers, or answers
    // only after the deadline, would otherwise end as sent or hang); the bound only stops a
    // hang, so no verdict depends on how busy the machine is.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_EQ(world.log().count("success"), 0);
    EXPECT_TRUE(world.log().contains(GetParam().log_fragment))
        << "log lacks \"" << GetParam().log_fragment << "\"";
    // rfind with position 0 only looks at the start of the text, so 0 means "begins with". The
    // table can then leave out the end of a message.
    EXPECT_EQ(mailer.outcome_text().rfind(GetParam().screen_text, 0), 0u) << mailer.outcome_text();
    EXPECT_EQ(copy_exists(), GetParam().copy_made);
    // The delayed deletion belongs to a mail that was sent. After a failure it must not be
    // waiting, or the copy would vanish a second later.
    EXPECT_FALSE(mailer.is_invoking("DelCopied"));
    EXPECT_FALSE(mailer.busy());
    EXPECT_EQ(world.engine().jobs().undone(), std::vector<std::string>{std::string(reports::kReportMailJob)})
        << "the run's exit code must say the report was not sent";
    // Goes past the one second after which a sent report's copy is deleted, so a deletion started
    // by mistake would show here.
    world.run_for(1.5);
    EXPECT_EQ(copy_exists(), GetParam().copy_made);
    EXPECT_EQ(world.log().count("Deleted"), 0);
    EXPECT_FALSE(password_in_log());
    if (server) {
        // In the late and the dropped case the server holds one mail that the client could not
        // confirm. A second one would mean that the client had tried again by itself.
        EXPECT_EQ(server->mails().size(), GetParam().server_stored ? 1u : 0u)
            << "one mail at most: no resend";
        // Without TLS the password is never offered to the server.
        for (const auto& attempt : server->auth_attempts())
            EXPECT_NE(attempt.find("tls=True"), std::string::npos) << attempt;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "server without
// STARTTLS" becomes server_without_STARTTLS. Two case names that differ only in other characters
// would collide. The cast is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Cases, MailingFailure, ::testing::ValuesIn(kFailures), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

/// The real data screen, touched through the input path like a supervisor's finger.
struct MailPanel : Mailing {
    ui::EventSystem events;

    MailPanel() { world.engine().add_subsystem(&events); }
    // The event system is a member of this class and is destroyed before the world in the base
    // class. Without this call the engine would be left with a pointer to a dead object.
    ~MailPanel() override { world.engine().remove_subsystem(&events); }

    // Saved player data and settings go in before the scene is loaded, so the screen starts with a
    // session, a named player and a reachable server. The server must have been started already.
    reports::MailingGuard& open_data_screen() {
        EXPECT_TRUE(world.prefs().import({{"Session", 1}, {"PlayerName1", std::string("Ayşe")}}));
        apply_settings();
        world.load("DataScene");
        world.step();
        return world.get<reports::MailingGuard>("DataScreenControls");
    }

    // Gives the place in screen pixels, worked out from the current layout. If the object is
    // missing or has no place, the test is marked failed and a default point comes back, so that
    // nothing is dereferenced.
    engine::Vec2 centre_of(std::string_view name) {
        engine::GameObject* object = world.engine().find(name);
        EXPECT_NE(object, nullptr) << name;
        auto placed = object ? ui::place(*object, world.engine().input().screen_size()) : std::nullopt;
        EXPECT_TRUE(placed.has_value()) << name;
        return placed ? placed->pixels.center() : engine::Vec2{};
    }
    /// Fingers land together at `at` and lift a frame later.
    void tap(engine::Vec2 at, int fingers = 1) {
        // With two fingers, ids 0 and 1 go down before the same frame and both lift before the
        // next. Each tap therefore costs two frames of game time.
        for (int f = 0; f < fingers; ++f) world.engine().input().finger_down(f, at);
        world.step();
        for (int f = 0; f < fingers; ++f) world.engine().input().finger_up(f, at);
        world.step();
    }
    std::string panel_text(reports::MailingGuard& guard) { return guard.messageText->text; }
};

TEST_F(MailPanel, TheScreenKeepsDrawingWhileTheServerIsLateThenSaysItMayHaveArrived) {
    settings["smtp_timeout_seconds"] =
        "10";  // the upload ends well inside it on a loaded machine; the reply comes at 20 s
    auto server = start_server(SmtpServer::Mode::Late, 20);
    auto& guard = open_data_screen();
    auto& mailer = world.get<reports::TxtSendMail>("Mailer");
    // Found once, while the button is free. The same point is pressed again later, when the panel
    // covers it.
    const engine::Vec2 mail_button = centre_of("ClickedMain");

    tap(mail_button, 2);  // two fingers on the button in the same frames
    EXPECT_TRUE(guard.busyPanel->active_self());
    EXPECT_EQ(panel_text(guard), "Rapor gönderiliyor…\nLütfen bekleyin.");
    EXPECT_FALSE(world.get<ui::Button>("ClickedMain").interactable);
    EXPECT_FALSE(guard.closeButton->object().active_self());

    // A press every 0.3 s meanwhile lands on the panel; the frames go on.
    int frames = 0;
    // The cap is at least 20 s of real time through the sleeps, beyond the 10 s deadline, so in a
    // working run the mailer ends the loop.
    while (mailer.busy() && frames < 100000) {
        world.step();
        if (++frames % 18 == 0) tap(mail_button);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // One more frame after the mailer has finished, before the panel's text and close button are
    // read.
    world.step();
    EXPECT_GT(frames, 10) << "frames were drawn during the send";
    EXPECT_TRUE(guard.showing_outcome());
    EXPECT_EQ(panel_text(guard), reports::outcome_message(engine::MailOutcome::Unconfirmed));
    EXPECT_TRUE(guard.closeButton->object().active_self());
    EXPECT_EQ(server->mails().size(), 1u) << "one mail for all the presses";
    // The server's count shows one mail arriving; this count shows that only one mailing was
    // begun, so no second press was accepted and then lost on the way.
    EXPECT_EQ(
        std::count_if(world.log().lines().begin(), world.log().lines().end(),
                      [](const std::string& line) { return line.rfind("mail: sending the report", 0) == 0; }),
        1);

    tap(centre_of("CloseMailPanel"));
    EXPECT_FALSE(guard.busyPanel->active_self());
    EXPECT_TRUE(world.get<ui::Button>("ClickedMain").interactable);
    EXPECT_EQ(server->mails().size(), 1u) << "never resent by itself";
}

TEST_F(MailPanel, ASentReportSaysSoAndAMissingSettingIsNamedAtOnce) {
    auto server = start_server();
    auto& guard = open_data_screen();
    auto& mailer = world.get<reports::TxtSendMail>("Mailer");
    tap(centre_of("ClickedMain"));
    frames_until_done(mailer);
    world.step();
    EXPECT_EQ(panel_text(guard), "Rapor gönderildi.");
    EXPECT_EQ(server->mails().size(), 1u);
    tap(centre_of("CloseMailPanel"));

    settings.erase("smtp_host");
    // Rewrites the settings while the screen is open. The two frames of the tap are then enough
    // for the outcome, because a missing host is found without waiting for a server.
    apply_settings();
    tap(centre_of("ClickedMain"));
    EXPECT_TRUE(guard.showing_outcome());
    EXPECT_EQ(panel_text(guard), "Rapor gönderilemedi: e-posta ayarı eksik (smtp_host).");
}

TEST_F(MailPanel, LeavingDuringASendWaitsAtMostTheDeadlineAndLogsTheOutcome) {
    settings["smtp_timeout_seconds"] = "1";
    auto server = start_server(SmtpServer::Mode::Silent);
    open_data_screen();
    tap(centre_of("ClickedMain"));
    // If no mailing were under way, leaving the scene would have nothing to wait for and the
    // checks below would prove nothing.
    ASSERT_TRUE(world.get<reports::TxtSendMail>("Mailer").busy());
    const auto started = std::chrono::steady_clock::now();

    // No frames are run here: the load itself must wait for the mailing to end. The mailer's scene
    // is left by then, so the outcome is read from the log.
    world.load("Entry");

    // "no answer in time" from a server that never answers shows the wait ended at the
    // deadline; the bound only stops a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_TRUE(world.log().contains("mail: waiting for the mailing under way to end (at most 1 s)"));
    EXPECT_TRUE(world.log().contains("(no answer in time)"));
    EXPECT_TRUE(copy_exists());
}

}  // namespace
