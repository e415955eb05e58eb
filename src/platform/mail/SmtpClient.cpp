#include "platform/mail/SmtpClient.h"

#include "platform/mail/CurlLibrary.h"
#include "platform/mail/HeloName.h"
#include "platform/mail/ServerReply.h"
#include "platform/services/LineEnds.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

namespace engine {

namespace {

// Nothing is returned when the file cannot be opened or reading breaks off. An empty file is no
// failure and gives an empty string.
std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return content.str();
}

// Each group of three bytes becomes four characters of six bits, with '=' for the bytes a short
// last group lacks: "Ma" becomes "TWE=".
std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Through unsigned char, or a byte from 0x80 up could turn negative and spill into the
        // other bits.
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        const unsigned b1 = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned b2 = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        const unsigned triple = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(triple >> 18) & 63];
        out += kAlphabet[(triple >> 12) & 63];
        out += left > 1 ? kAlphabet[(triple >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[triple & 63] : '=';
    }
    return out;
}

/// Percent-escapes all but unreserved characters, for the greeting in the URL's path
/// (an address literal's brackets and colons included); libcurl decodes it again.
std::string url_path_escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A line break inside an address would end its header line and start another one, so send_mail
// refuses such fields.
bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

/// The Date header in RFC 5322 form, in local time, independent of the C locale.
std::string date_header() {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form, because mails are sent from worker threads and localtime shares one
    // buffer.
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC. An offset of -12600 gives -210 minutes and prints as
    // -0330. The sign is printed separately, since for -0030 the hours alone would be 0 and lose
    // it.
    const long offset_minutes = local.tm_gmtoff / 60;
    char text[64];
    std::snprintf(text, sizeof text, "Date: %s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  kDays[local.tm_wday], local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec, offset_minutes < 0 ? '-' : '+',
                  std::labs(offset_minutes) / 60, std::labs(offset_minutes) % 60);
    return text;
}

/// A Message-ID unique to this mail: random bits and the time, at the sender's domain.
std::string message_id_header(const std::string& from) {
    // The part after the last '@' is the domain; without one a name under the reserved .invalid
    // domain takes its place.
    const auto at = from.rfind('@');
    const std::string domain = at == std::string::npos ? "oyunlab.invalid" : from.substr(at + 1);
    std::random_device entropy;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char text[160];
    std::snprintf(text, sizeof text, "Message-ID: <%08x%08x.%lld@%s>", entropy(), entropy(),
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()),
                  domain.c_str());
    return text;
}

// CURLE_TOO_LARGE, from libcurl 8.6 on: a reply past the library's limit.
constexpr int kCurleTooLarge = 100;

/// Ends the transfer once the deadline has passed. libcurl calls it while it waits for
/// any reply (about once a second) and its own timeout does not cover the wait for the
/// reply to the mail's end, so this is what bounds the whole exchange.
struct Deadline {
    std::chrono::steady_clock::time_point at;
    // Lets send_mail tell its own abort from other failures when it words the error.
    bool passed = false;
};

// A nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
int check_deadline(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* deadline = static_cast<Deadline*>(user);
    if (std::chrono::steady_clock::now() < deadline->at) return 0;
    deadline->passed = true;
    return 1;
}

/// Feeds what the server says (never what the client sends: the login is there) to the
/// reply recorder.
int record_reply(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    if (type == CURLINFO_HEADER_IN) static_cast<ServerReply*>(user)->take(std::string_view(data, size));
    return 0;
}

/// Whether every byte of the mail was handed to the server: from then on a failure may
/// hide a mail the server kept.
bool whole_mail_uploaded(const CurlLibrary& api, CURL* c) {
    // These values stand if libcurl gives no answer: nothing uploaded counts as not whole, and -1
    // is libcurl's own sign for an unknown size.
    curl_off_t uploaded = 0, size = -1;
    api.easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    api.easy_getinfo(c, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &size);
    // With 5000 of 8000 bytes gone the mail is not whole. When the size is unknown, a single byte
    // is enough, which leans towards reporting a possible delivery.
    return uploaded > 0 && (size < 0 || uploaded >= size);
}

/// What a failed exchange means for the supervisor. A deadline that passed is the only
/// "no answer": a reply that came (a refusal, garbage, a reset) is said for what it was.
MailOutcome outcome_of(CURLcode result, bool uploaded, bool deadline_passed, const ServerReply& reply,
                       bool unfinished_line) {
    if (result == CURLE_OK) return MailOutcome::Sent;
    if (deadline_passed || result == CURLE_OPERATION_TIMEDOUT)
        return uploaded ? MailOutcome::Unconfirmed : MailOutcome::NoAnswer;
    if (result == CURLE_LOGIN_DENIED) return MailOutcome::LoginRefused;
    if (result == CURLE_USE_SSL_FAILED) return MailOutcome::NoSecureConnection;
    if (!reply.refusal().empty()) return MailOutcome::ServerRefused;
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return MailOutcome::NoConnection;
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CONNECT_ERROR:
            return MailOutcome::NoSecureConnection;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return MailOutcome::CertificateNotTrusted;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            if (uploaded) return MailOutcome::Unconfirmed;
            // A reply line that never ends fills curl's buffer and ends as a receive error
            // while the connection is still up: the reply was unreadable, not missing.
            return reply.mid_reply() || unfinished_line ? MailOutcome::BadReply : MailOutcome::ConnectionLost;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_OUT_OF_MEMORY:
            return uploaded ? MailOutcome::Unconfirmed : MailOutcome::BadReply;
        case CURLE_ABORTED_BY_CALLBACK:
            return uploaded ? MailOutcome::Unconfirmed : MailOutcome::NoAnswer;
        default:
            return static_cast<int>(result) == kCurleTooLarge ? MailOutcome::BadReply : MailOutcome::Refused;
    }
}

/// The system's bundle (where curl looks by default) followed by the extra authority, so
/// the extra one adds to the trusted set instead of replacing it.
std::optional<std::string> trusted_bundle(const CurlLibrary& api, CURL* curl,
                                          const std::filesystem::path& extra) {
    // An unreadable extra file fails the whole call, while an unreadable system bundle merely
    // leaves the extra authority on its own.
    auto extra_pem = read_file(extra);
    if (!extra_pem) return std::nullopt;
    std::string bundle;
    char* default_bundle = nullptr;
    if (api.easy_getinfo(curl, CURLINFO_CAINFO, &default_bundle) == CURLE_OK && default_bundle)
        bundle = read_file(default_bundle).value_or("");
    // Keeps the last line of one PEM file from running into the first line of the next.
    if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
    return bundle + *extra_pem;
}

/// SMTP only (SMTPS for TLS from the start), and TLS or nothing: the password must never travel in clear text. The
/// library is loaded at run time and may be older than the headers, so a refused option
/// stops the mail instead of sending it with less protection.
bool secure_options_taken(const CurlLibrary& api, CURL* c, bool implicit_tls) {
    return api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, implicit_tls ? "smtps" : "smtp") == CURLE_OK &&
           api.easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)) == CURLE_OK &&
           api.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
           api.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
}

// One deleter for three kinds of handle, picked by overload. It carries the table because the free
// functions are known only through it.
struct CurlDeleter {
    const CurlLibrary* api;
    void operator()(CURL* curl) const { api->easy_cleanup(curl); }
    void operator()(curl_mime* mime) const { api->mime_free(mime); }
    void operator()(curl_slist* list) const { api->slist_free_all(list); }
};

MailStatus failure(std::string text, MailOutcome outcome = MailOutcome::Refused) {
    return {.sent = false, .error = std::move(text), .outcome = outcome, .server_reply = {}};
}

}  // namespace

const char* outcome_name(MailOutcome outcome) {
    switch (outcome) {
        case MailOutcome::Sent:
            return "sent";
        case MailOutcome::NoConnection:
            return "no connection to the server";
        case MailOutcome::NoSecureConnection:
            return "no secure connection";
        case MailOutcome::CertificateNotTrusted:
            return "certificate not trusted";
        case MailOutcome::LoginRefused:
            return "login refused";
        case MailOutcome::NoAnswer:
            return "no answer in time";
        case MailOutcome::Unconfirmed:
            return "sent but not confirmed: the server may have received it";
        case MailOutcome::ServerRefused:
            return "refused by the server";
        case MailOutcome::BadReply:
            return "the server's reply could not be read";
        case MailOutcome::ConnectionLost:
            return "the server closed the connection";
        case MailOutcome::Refused:
            return "not accepted";
    }
    return "not accepted";
}

std::string encode_header_text(const std::string& text) {
    bool plain = true;
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7e) plain = false;
    if (plain && text.find("=?") == std::string::npos) return text;
    // Encoded words of 64 characters at most (39 bytes of text each, cut only between
    // UTF-8 characters so every word decodes on its own), one a line: with "Subject: "
    // before the first, every line stays within RFC 2047's 76.
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(start + 39, text.size());
        while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + base64(std::string_view(text).substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

bool mail_reaches_servers() {
    return true;
}

MailStatus send_mail(const MailAccount& account, const MailMessage& message) {
    if (account.host.empty()) return failure("no SMTP server host was given");
    for (const std::string* field : {&message.from, &message.to, &account.host, &account.user})
        if (has_line_break(*field)) return failure("an address, host or user name holds a line break");
    if (message.from.empty() || message.to.empty()) return failure("the mail has no sender or no recipient");
    const auto attachment = read_file(message.attachment);
    if (!attachment) return failure("cannot read the attachment " + message.attachment.string());

    std::string missing;
    const CurlLibrary* loaded = curl_library(missing);
    if (!loaded) return failure("could not start the mail client (" + missing + ")");
    const CurlLibrary& api = *loaded;
    const CurlDeleter release{&api};
    std::unique_ptr<CURL, CurlDeleter> curl(api.easy_init(), release);
    if (!curl) return failure("could not start the mail client (curl_easy_init failed)");
    CURL* c = curl.get();

    const std::string url = std::string(account.implicit_tls ? "smtps://" : "smtp://") + account.host + ":" +
                            std::to_string(account.port);
    // libcurl greets the server with the URL's path; without one it sends the raw host name.
    const std::string greeting =
        account.helo_name.empty() ? helo_name(account.host, account.port) : account.helo_name;
    const std::string url_with_greeting = url + "/" + url_path_escape(greeting);
    api.easy_setopt(c, CURLOPT_URL, url_with_greeting.c_str());
    if (!secure_options_taken(api, c, account.implicit_tls))
        return failure(
            "could not start the mail client (the libcurl on this machine refuses SMTP only, "
            "STARTTLS or the certificate checks)");
    std::string bundle;
    if (!account.ca_file.empty()) {
        auto trusted = trusted_bundle(api, c, account.ca_file);
        if (!trusted)
            return failure("cannot read the certificate authority file " + account.ca_file.string());
        bundle = std::move(*trusted);
        curl_blob blob{bundle.data(), bundle.size(), CURL_BLOB_NOCOPY};
        // Refused, the mail would be checked against the system's authorities only.
        if (api.easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob) != CURLE_OK)
            return failure("could not start the mail client (the libcurl on this machine refuses "
                           "a certificate authority given in memory)");
    }
    api.easy_setopt(c, CURLOPT_USERNAME, account.user.c_str());
    api.easy_setopt(c, CURLOPT_PASSWORD, account.password.c_str());
    api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(account.connect_timeout_seconds));
    api.easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(account.total_timeout_seconds));
    api.easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(account.total_timeout_seconds));
    Deadline deadline{std::chrono::steady_clock::now() + std::chrono::seconds(account.total_timeout_seconds)};
    // Refused, nothing would bound the wait for the server's final reply.
    if (api.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &check_deadline) != CURLE_OK ||
        api.easy_setopt(c, CURLOPT_XFERINFODATA, &deadline) != CURLE_OK ||
        api.easy_setopt(c, CURLOPT_NOPROGRESS, 0L) != CURLE_OK)
        return failure("could not start the mail client (the libcurl on this machine refuses "
                       "the send's deadline)");
    api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    api.easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);

    const std::string from = "<" + message.from + ">", to = "<" + message.to + ">";
    api.easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    std::unique_ptr<curl_slist, CurlDeleter> recipients(api.slist_append(nullptr, to.c_str()), release);
    api.easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    const std::string headers_text[] = {date_header(), message_id_header(message.from), "From: " + from,
                                        "To: " + to, "Subject: " + encode_header_text(message.subject)};
    curl_slist* headers = nullptr;
    for (const auto& header : headers_text) headers = api.slist_append(headers, header.c_str());
    std::unique_ptr<curl_slist, CurlDeleter> header_list(headers, release);
    api.easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    std::unique_ptr<curl_mime, CurlDeleter> mime(api.mime_init(c), release);
    const std::string body = with_crlf_line_ends(message.body);
    curl_mimepart* text = api.mime_addpart(mime.get());
    api.mime_data(text, body.data(), body.size());
    api.mime_type(text, "text/plain; charset=utf-8");
    api.mime_encoder(text, "quoted-printable");
    // Base64 carries the file's bytes exactly: long lines and bare line feeds included.
    curl_mimepart* file = api.mime_addpart(mime.get());
    api.mime_data(file, attachment->data(), attachment->size());
    api.mime_filename(file, message.attachment_name.c_str());
    api.mime_type(file, "text/plain; charset=utf-8");
    api.mime_encoder(file, "base64");
    api.easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    ServerReply reply;
    api.easy_setopt(c, CURLOPT_DEBUGFUNCTION, &record_reply);
    api.easy_setopt(c, CURLOPT_DEBUGDATA, &reply);
    api.easy_setopt(c, CURLOPT_VERBOSE, 1L);

    char detail[CURL_ERROR_SIZE] = "";
    api.easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    const CURLcode result = api.easy_perform(c);
    if (result == CURLE_OK) return {.sent = true, .error = {}, .outcome = MailOutcome::Sent, .server_reply = {}};
    // libcurl counts the reply bytes it read, a line it never saw the end of too (its own
    // count runs a little above the complete lines' bytes): far more than the lines held
    // is a line longer than any SMTP reply line may be.
    constexpr long kUnfinishedLineBytes = 4096;
    long reply_bytes = 0;
    api.easy_getinfo(c, CURLINFO_HEADER_SIZE, &reply_bytes);
    const bool unfinished_line =
        reply_bytes - static_cast<long>(reply.bytes_in_lines()) > kUnfinishedLineBytes;
    const MailOutcome outcome =
        outcome_of(result, whole_mail_uploaded(api, c), deadline.passed, reply, unfinished_line);
    std::string error = deadline.passed
                            ? "no answer within " + std::to_string(account.total_timeout_seconds) + " s"
                            : std::string(api.easy_strerror(result));
    error += " (" + url + ")";
    if (detail[0] && !deadline.passed) error += ": " + std::string(detail);
    MailStatus status = failure(std::move(error), outcome);
    if (outcome == MailOutcome::ServerRefused) {
        status.server_reply = reply.refusal();
        status.error += "; the server replied: " + status.server_reply;
    }
    return status;
}

}  // namespace engine
