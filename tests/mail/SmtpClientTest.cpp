/*
 * Drives engine::send_mail against a local SmtpServer and checks encode_header_text by itself. The
 * fixture prepares an account and a message that would be accepted as they stand, with the
 * certificate files and the attachment in one temporary directory. A sending test fills in the
 * port of the server it starts and then compares what that server stored with what was sent. The
 * refusal test spoils one field of a copy at a time and looks at the error text instead.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "platform/mail/SmtpClient.h"
#include "support/SmtpServer.h"
#include "support/TempDir.h"

using testing_support::SmtpServer;
using testing_support::TestCertificates;

namespace {

struct SmtpClient : ::testing::Test {
    // Declared first because the members below build their paths from it; the certificates come
    // next, since the account takes its ca_file from them.
    engine::TempDir dir{"oyunlab-smtp-client"};
    TestCertificates certificates = TestCertificates::make(dir.path());
    engine::MailAccount account{.host = "127.0.0.1",
                                .port = 0,
                                .user = "box@oyunlab.test",
                                .password = "pw-1",
                                .ca_file = certificates.ca,
                                .connect_timeout_seconds = 2,
                                .total_timeout_seconds = 5};
    engine::MailMessage message{.from = "box@oyunlab.test",
                                .to = "box@oyunlab.test",
                                .subject = "s",
                                .body = "b",
                                .attachment = dir.file("a.txt"),
                                .attachment_name = "DataCopied.txt"};

    // Creates the attachment on disk before the test body runs; the arrival test compares against
    // this exact content.
    void SetUp() override { std::ofstream(message.attachment) << "bytes\n"; }
};

TEST_F(SmtpClient, ALongTurkishSubjectArrivesWhole) {
    SmtpServer server(dir.file("server"), SmtpServer::Mode::StartTls, &certificates, account.user,
                      account.password);
    // The port is known once the server object exists, so the account is completed here and not in
    // the fixture.
    account.port = server.port();
    message.subject =
        "Öğretmen Ayşe Çağlar'ın sınıfındaki İkinci tablet: şğüıöç ŞĞÜİÖÇ " + std::string(40, 'x');
    // Mixes a bare LF with a CRLF. The expected body has CRLF in both places, so the existing CRLF
    // must not be doubled.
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

TEST(HeaderText, PlainAsciiStaysAndOtherTextBecomesEncodedWords) {
    EXPECT_EQ(engine::encode_header_text("test-device"), "test-device");
    // The ş takes two bytes in UTF-8, so the text has 62 bytes. Base64 turns them into 84
    // characters, and the 12 characters of framing make 96, which is over the 75 allowed for one
    // encoded word and forces a split.
    const std::string encoded = engine::encode_header_text(std::string(30, 'x') + "ş" + std::string(30, 'y'));
    EXPECT_EQ(encoded.rfind("=?UTF-8?B?", 0), 0u);
    std::size_t start = 0;
    while (start < encoded.size()) {
        std::size_t end = encoded.find(' ', start);
        if (end == std::string::npos) end = encoded.size();
        EXPECT_LE(end - start, 75u);
        EXPECT_EQ(encoded.substr(end - 2, 2), "?=");
        // Steps over the separating space. After the last word this lands past the end of the
        // string and ends the loop.
        start = end + 1;
    }
}

TEST_F(SmtpClient, RefusesBadInputBeforeConnecting) {
    struct Case {
        const char* name;
        std::function<void(engine::MailAccount&, engine::MailMessage&)> spoil;
        const char* error;
    };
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
        // With no server started here, a version that connected first would end in a connection
        // error and miss the expected text.
        a.port = testing_support::unused_local_port();
        c.spoil(a, m);
        const auto status = engine::send_mail(a, m);
        EXPECT_FALSE(status.sent) << c.name;
        EXPECT_NE(status.error.find(c.error), std::string::npos) << c.name << ": " << status.error;
        // The account's password must not leak into a message that may be shown or logged.
        EXPECT_EQ(status.error.find("pw-1"), std::string::npos) << c.name;
    }
}

}  // namespace
