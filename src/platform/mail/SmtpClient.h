#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// Where and as whom a mail is sent. The connection is always TLS before it authenticates:
/// upgraded with STARTTLS, or TLS from the first byte (`implicit_tls`, the usual form on
/// port 465); a server that offers neither gets no mail and no password.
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
    bool implicit_tls = false;
    /// The name the client greets the server with (EHLO); empty: `helo_name()` of the host.
    std::string helo_name;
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
    ServerRefused,          ///< the server answered with a refusal (4xx or 5xx): see `server_reply`
    BadReply,               ///< the server's reply could not be read (endless, too long, not SMTP)
    ConnectionLost,         ///< the server closed or reset the connection before the mail went out
    Refused,                ///< any other failure: an unreadable attachment, a bad address
};

/// English name of an outcome, for the log.
const char* outcome_name(MailOutcome outcome);

/// The outcome of a send; `error` says what failed and never holds the password.
struct MailStatus {
    bool sent = false;
    std::string error;
    MailOutcome outcome = MailOutcome::Refused;
    /// The refusing reply, code and the server's own text ("553 5.7.1 Sender not owned by
    /// user"), trimmed; empty unless the outcome is ServerRefused.
    std::string server_reply;
};

/// Whether this build can reach a mail server at all: a web page cannot open a connection to
/// one, so send_mail always fails there and the report is downloaded instead.
bool mail_reaches_servers();

/// Sends the mail over SMTP and waits until the exchange is over (at most the account's
/// total timeout, plus up to a second: the deadline is checked while waiting for replies). Verifies the
/// server's certificate and host name. One connection per call, never reused.
MailStatus send_mail(const MailAccount& account, const MailMessage& message);

/// A header text as RFC 2047 encoded words ("=?UTF-8?B?...?=") when it is not plain
/// printable ASCII, one word a line, folded with CRLF and a space, so that with a header
/// name of up to 12 characters no line passes 76; unchanged otherwise.
std::string encode_header_text(const std::string& text);

}  // namespace engine
