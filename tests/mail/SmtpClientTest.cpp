/*
 * Calls engine::send_mail directly, without a game world, and compares the returned status with
 * what a local SMTP server recorded. The fixture supplies a complete account and message apart
 * from the port, which a test takes from its own server before sending. Table tests copy both for
 * each case, so one case can't spoil the next. The header encoding and the host name rule are also
 * checked on their own, without a server.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "platform/mail/HeloName.h"
#include "platform/mail/SmtpClient.h"
#include "support/SmtpServer.h"
#include "support/TempDir.h"

using testing_support::SmtpServer;
using testing_support::TestCertificates;

namespace {

// The order of the members matters, since each is built from those above it: the folder holds the
// certificates, the account points to their authority file, and the message points to a file in
// the folder.
struct SmtpClient : ::testing::Test {
    engine::TempDir dir{"oyunlab-smtp-client"};
    TestCertificates certificates = TestCertificates::make(dir.path());
    engine::MailAccount account{.host = "127.0.0.1",
                                .port = 0,
                                .user = "box@oyunlab.test",
                                .password = "pw-1",
                                .ca_file = certificates.ca,
                                .connect_timeout_seconds = 2,
                                .total_timeout_seconds = 5,
                                .implicit_tls = false,
                                .helo_name = {}};
    // The file on disk and the name shown in the mail differ on purpose of the check: the mail
    // must carry attachment_name, not a.txt.
    engine::MailMessage message{.from = "box@oyunlab.test",
                                .to = "box@oyunlab.test",
                                .subject = "s",
                                .body = "b",
                                .attachment = dir.file("a.txt"),
                                .attachment_name = "DataCopied.txt"};

    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // test sends it.
    void SetUp() override { std::ofstream(message.attachment) << "bytes\n"; }
};

TEST_F(SmtpClient, ALongTurkishSubjectArrivesWhole) {
    SmtpServer server(dir.file("server"), SmtpServer::Mode::StartTls, &certificates, account.user,
                      account.password);
    account.port = server.port();
    message.subject =
        "Öğretmen Ayşe Çağlar'ın sınıfındaki İkinci tablet: şğüıöç ŞĞÜİÖÇ " + std::string(40, 'x');
    // Mixes a bare line feed with a CRLF. Both must arrive as one CRLF, so the client may not
    // simply put a carriage return before every line feed.
    message.body = "line one\nline two\r\nline three";
    const auto status = engine::send_mail(account, message);
    ASSERT_TRUE(status.sent) << status.error;
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].subject, message.subject);
    EXPECT_EQ(mails[0].body, "line one\r\nline two\r\nline three");
    EXPECT_EQ(mails[0].attachment, "bytes\n");
    // Header lines stay within the transport's limits.
    for (std::size_t start = 0, end; (end = mails[0].raw.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        EXPECT_LE(end - start, 998u);
}

TEST(HeaderText, PlainAsciiStaysAndOtherTextBecomesFoldedEncodedWords) {
    EXPECT_EQ(engine::encode_header_text("test-device"), "test-device");
    // The name "Subject: " is included because it uses up nine characters of the first line. The
    // text is 30 + 2 + 80 = 112 bytes. A word of 75 characters loses 12 to its markers, which
    // leaves room for 60 base64 characters or 45 bytes, so at least three words are needed.
    const std::string header =
        "Subject: " + engine::encode_header_text(std::string(30, 'x') + "ş" + std::string(80, 'y'));
    EXPECT_NE(header.find("\r\n =?UTF-8?B?"), std::string::npos) << "a long subject is folded";
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find("\r\n", start);
        if (end == std::string::npos) end = header.size();
        const std::string line = header.substr(start, end - start);
        EXPECT_LE(line.size(), 76u) << line;
        const std::size_t word = line.find("=?UTF-8?B?");
        // Every line must hold an encoded word, the first one too: the plain x letters at the
        // start are encoded along with the rest.
        ASSERT_NE(word, std::string::npos) << line;
        EXPECT_LE(line.size() - word, 75u) << "one encoded word of at most 75 characters a line";
        EXPECT_EQ(line.substr(line.size() - 2), "?=");
        start = end + 2;
    }
}

// A real server's refusals and faults come back at once: each is named for what it was,
// with the server's own words where it gave some, never as "no answer in time".
TEST_F(SmtpClient, RepliesAndFaultsAreNamedForWhatTheyWere) {
    using Mode = SmtpServer::Mode;
    struct Case {
        Mode mode;
        engine::MailOutcome outcome;
        const char* reply;  // in the status's server reply; null: none expected
    };
    const Case cases[] = {
        {Mode::RefuseEhlo, engine::MailOutcome::ServerRefused, "504 5.5.2"},
        {Mode::RefuseMail, engine::MailOutcome::ServerRefused, "553 5.7.1"},
        {Mode::RefuseRcpt, engine::MailOutcome::ServerRefused, "550 5.1.1"},
        {Mode::EndlessBanner, engine::MailOutcome::BadReply, nullptr},
        {Mode::HugeGreeting, engine::MailOutcome::BadReply, nullptr},
        {Mode::ResetOnData, engine::MailOutcome::ConnectionLost, nullptr},
    };
    for (const auto& c : cases) {
        // The mode number gives each server a folder of its own, so that the mails and logins of
        // one case can't be counted in another.
        SmtpServer server(dir.file("server-" + std::to_string(static_cast<int>(c.mode))), c.mode, &certificates,
                          account.user, account.password);
        auto a = account;
        a.port = server.port();
        a.total_timeout_seconds = 120;  // a deadline that passed would read "no answer": it must not be reached
        const auto status = engine::send_mail(a, message);
        const int mode = static_cast<int>(c.mode);
        EXPECT_FALSE(status.sent) << mode;
        EXPECT_EQ(status.outcome, c.outcome) << mode << ": " << status.error;
        if (c.reply) {
            EXPECT_EQ(status.server_reply.rfind(c.reply, 0), 0u) << mode << ": " << status.server_reply;
            // A code such as "553 5.7.1" takes nine characters, so more than twelve means that
            // words follow it.
            EXPECT_GT(status.server_reply.size(), 12u) << "the server's text, not only its code";
            EXPECT_NE(status.error.find(status.server_reply), std::string::npos) << "logged with its text";
        } else {
            EXPECT_TRUE(status.server_reply.empty()) << mode << ": " << status.server_reply;
        }
        EXPECT_TRUE(server.mails().empty()) << mode;
        // The error text is meant for the log, so the account's password may not appear in it,
        // whatever the server did.
        EXPECT_EQ(status.error.find("pw-1"), std::string::npos) << mode;
    }
}

TEST_F(SmtpClient, ImplicitTlsSendsOverTlsFromTheFirstByte) {
    SmtpServer server(dir.file("server"), SmtpServer::Mode::Implicit, &certificates, account.user,
                      account.password);
    account.port = server.port();
    account.implicit_tls = true;
    const auto status = engine::send_mail(account, message);
    ASSERT_TRUE(status.sent) << status.error;
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].tls);
    const auto attempts = server.auth_attempts();
    ASSERT_EQ(attempts.size(), 1u);
    // The server notes for each login whether it came over TLS and whether it was accepted; this
    // asks for both.
    EXPECT_NE(attempts[0].find(" tls=True ok"), std::string::npos) << attempts[0];
}

TEST_F(SmtpClient, TheGreetingIsAHostNameOrAnAddressLiteral) {
    SmtpServer server(dir.file("server"), SmtpServer::Mode::StartTls, &certificates, account.user,
                      account.password);
    account.port = server.port();
    ASSERT_TRUE(engine::send_mail(account, message).sent);
    const auto greetings = server.greetings();
    ASSERT_FALSE(greetings.empty());
    // With STARTTLS the client greets a second time once the connection is encrypted, so each
    // recorded greeting is checked and not just the first.
    for (const auto& name : greetings) {
        const bool literal = name == "[127.0.0.1]";
        EXPECT_TRUE(literal || engine::is_fully_qualified_host_name(name)) << name;
    }
    EXPECT_EQ(engine::helo_name("127.0.0.1", server.port()).empty(), false);
}

TEST(HeloName, OnlyFullyQualifiedNamesPass) {
    struct Case {
        const char* name;
        bool fully_qualified;
    };
    // A name needs at least two labels of ASCII letters, digits and inner hyphens; one dot at the
    // end is allowed. Device names with spaces or Turkish letters fail, so they can't be used as a
    // greeting.
    const Case cases[] = {
        {"tablet-3.okul.example.org", true}, {"mail.example.org.", true}, {"a.b", true},
        {"tablet", false},                    {"Öğretmen tableti", false}, {"okul tableti.example.org", false},
        {"-bad.example.org", false},          {"bad-.example.org", false}, {"a..b", false},
        {"", false},                          {"ayşe.example.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::is_fully_qualified_host_name(c.name), c.fully_qualified) << c.name;
    // A DNS label may have at most 63 characters, so 64 is the shortest that must fail.
    EXPECT_FALSE(engine::is_fully_qualified_host_name(std::string(64, 'a') + ".example.org"));
}

TEST_F(SmtpClient, RefusesBadInputBeforeConnecting) {
    struct Case {
        const char* name;
        std::function<void(engine::MailAccount&, engine::MailMessage&)> spoil;
        const char* error;
    };
    // A line break in the recipient would end the SMTP command early and make the rest of the
    // address a command of its own, so it has to be refused and not sent on.
    const Case cases[] = {
        {"no host", [](auto& a, auto&) { a.host.clear(); }, "no SMTP server host"},
        {"line break in recipient", [](auto&, auto& m) { m.to = "a@b\r\nRCPT TO:<x@y>"; }, "line break"},
        {"missing attachment", [](auto&, auto& m) { m.attachment = "/nonexistent/DataCopied.txt"; },
         "cannot read the attachment"},
        {"missing authority file", [](auto& a, auto&) { a.ca_file = "/nonexistent/ca.pem"; },
         "certificate authority file"},
    };
    for (const auto& c : cases) {
        auto a = account;
        auto m = message;
        // Nothing listens on this port. A client that connected before checking its input would
        // report a failed connection, and the search for the expected error text would fail.
        a.port = testing_support::unused_local_port();
        c.spoil(a, m);
        const auto status = engine::send_mail(a, m);
        EXPECT_FALSE(status.sent) << c.name;
        EXPECT_NE(status.error.find(c.error), std::string::npos) << c.name << ": " << status.error;
        EXPECT_EQ(status.error.find("pw-1"), std::string::npos) << c.name;
    }
}

}  // namespace
