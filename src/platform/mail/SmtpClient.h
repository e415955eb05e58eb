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

/// The outcome of a send; `error` says what failed and never holds the password.
struct MailStatus {
    bool sent = false;
    std::string error;
};

/// Sends the mail over SMTP and waits until the exchange is over (at most the account's
/// total timeout). Verifies the server's certificate and host name. One connection per
/// call, never reused.
MailStatus send_mail(const MailAccount& account, const MailMessage& message);

/// A header text as RFC 2047 encoded words ("=?UTF-8?B?...?=") when it is not plain
/// printable ASCII; unchanged otherwise.
std::string encode_header_text(const std::string& text);

}  // namespace engine
