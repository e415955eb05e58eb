// The browser build's mail client: a page cannot open an SMTP connection. Every send fails
// with that reason (the data screen downloads the report instead, and offers the mail link
// "E-postayla Paylaş").
#include "platform/mail/SmtpClient.h"

namespace engine {

std::string encode_header_text(const std::string& text) {
    return text;  // no mail header is ever written in a browser
}

// The only outcome a browser produces besides the one it never reaches.
const char* outcome_name(MailOutcome outcome) {
    return outcome == MailOutcome::Sent ? "sent" : "no connection: a browser cannot reach a mail server";
}

bool mail_reaches_servers() {
    return false;
}

MailStatus send_mail(const MailAccount&, const MailMessage&) {
    return {.sent = false,
            .error = "SMTP is impossible in a browser (a web page cannot connect to a mail server)",
            .outcome = MailOutcome::NoConnection};
}

}  // namespace engine
