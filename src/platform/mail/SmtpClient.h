#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// Where and as whom a mail is sent. The connection always upgrades to TLS with STARTTLS
/// before it authenticates; a server that does not offer it gets no mail and no password.
struct MailAccount {
    std::string host;
    int port = 587;
    std::string user;
    std::string password;
    /// An extra trusted certificate authority (PEM), added to the system's bundle; empty: none.
    std::filesystem::path ca_file;
    int connect_timeout_seconds = 10;
    /// A hard limit on the whole exchange, the server's reply to the mail included.
    int total_timeout_seconds = 60;
};

/// One plain-text mail with one attached file. Texts are UTF-8; the body may use LF line
/// ends (they are sent as CRLF).
struct MailMessage {
    std::string from;
    std::string to;
    std::string subject;
    std::string body;
    std::filesystem::path attachment;  ///< read when the mail is sent
    std::string attachment_name;       ///< the file name the recipient sees
};

/// How a send ended, in the terms a supervisor can act on.
enum class MailOutcome {
    Sent,
    NoConnection,           ///< the server could not be reached
    NoSecureConnection,     ///< no STARTTLS, or the TLS handshake failed
    CertificateNotTrusted,  ///< the server's certificate did not verify
    LoginRefused,           ///< the server refused the user name or password
    NoAnswer,               ///< the server did not answer in time, before the mail went out
    Unconfirmed,            ///< the whole mail went out but the server never confirmed it
    Refused,                ///< any other failure: a refusal, an unreadable attachment, a bad address
};

/// English name of an outcome, for the log.
const char* outcome_name(MailOutcome outcome);

/// The outcome of a send; `error` says what failed and never holds the password.
struct MailStatus {
    bool sent = false;
    std::string error;
    MailOutcome outcome = MailOutcome::Refused;
};

/// Sends the mail over SMTP and waits until the exchange is over (at most the account's
/// total timeout, plus up to a second: the deadline is checked while waiting for replies). Verifies the
/// server's certificate and host name. One connection per call, never reused.
MailStatus send_mail(const MailAccount& account, const MailMessage& message);

/// A header text as RFC 2047 encoded words ("=?UTF-8?B?...?=") when it is not plain
/// printable ASCII; unchanged otherwise.
std::string encode_header_text(const std::string& text);

}  // namespace engine
