// The browser build's mail client: a page cannot open an SMTP connection, so every send
// fails with a reason the data screen shows; the report goes out as a download or through
// the mail link instead.
#include "platform/mail/SmtpClient.h"

namespace engine {

std::string encode_header_text(const std::string& text) {
    return text;  // no mail header is ever written in a browser
}

MailStatus send_mail(const MailAccount&, const MailMessage&) {
    return {.sent = false, .error = "SMTP is impossible in a browser: a web page cannot connect to a mail server"};
}

}  // namespace engine
