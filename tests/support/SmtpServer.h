#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// Certificates made for one test run by openssl: a test authority, a server
/// certificate it signed for 127.0.0.1 and localhost, and a second authority that
/// signed nothing the server uses.
struct TestCertificates {
    std::filesystem::path ca;
    std::filesystem::path server_cert;
    std::filesystem::path server_key;
    std::filesystem::path other_ca;

    /// Makes them in `folder`; fails the running test when openssl fails.
    static TestCertificates make(const std::filesystem::path& folder);
};

/// A mail as the test server received and decoded it.
struct ReceivedMail {
    std::string mail_from;
    std::vector<std::string> rcpt_tos;
    std::string from, to, subject;
    bool tls = false;
    std::string body;  ///< decoded bytes of the text part
    std::optional<std::string> attachment_name;
    std::string attachment_type;
    std::string attachment;  ///< decoded bytes of the attached file
    std::string raw;         ///< the message as it came over the wire
};

/// tests/support/smtp_server.py run by the system python on 127.0.0.1 and a free port.
/// It stops by itself after `timeout_seconds`, and is stopped when this object goes.
class SmtpServer {
public:
    /// Late: stores each mail, then confirms it only after `delay_seconds`. Drop: stores
    /// each mail, then drops the connection without confirming it. Both use STARTTLS.
    /// Implicit: TLS from the first byte. RefuseEhlo (504 to EHLO, 501 to HELO),
    /// RefuseMail (553 to MAIL FROM), RefuseRcpt (550 to RCPT TO) and ResetOnData (a
    /// reset at DATA) use STARTTLS and the login; EndlessBanner and HugeGreeting never
    /// finish their greeting.
    enum class Mode {
        StartTls,
        Plain,
        Silent,
        Late,
        Drop,
        Implicit,
        RefuseEhlo,
        RefuseMail,
        RefuseRcpt,
        EndlessBanner,
        HugeGreeting,
        ResetOnData
    };

    SmtpServer(const std::filesystem::path& folder, Mode mode, const TestCertificates* certificates,
               std::string user, std::string password, double timeout_seconds = 30, double delay_seconds = 0);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    /// 0 when the server did not come up (the running test has failed then).
    int port() const { return port_; }
    std::vector<ReceivedMail> mails() const;
    /// One line per AUTH attempt: "<mechanism> tls=<True|False> <ok|denied>".
    std::vector<std::string> auth_attempts() const;
    /// The names the server was greeted with (EHLO and HELO), in order.
    std::vector<std::string> greetings() const;
    void stop();

private:
    std::filesystem::path out_;
    pid_t pid_ = -1;
    int port_ = 0;
};

/// A port on 127.0.0.1 where nothing listens (bound, then released).
int unused_local_port();

}  // namespace testing_support
