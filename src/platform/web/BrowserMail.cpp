// The browser build's mail client: a page cannot open an SMTP connection. Every send fails
// with that reason, and the supervisor is shown, in Turkish, what works instead: the
// report as a download and the mail link ("E-postayla Paylaş").
#include <emscripten.h>

#include "platform/mail/SmtpClient.h"

namespace engine {

std::string encode_header_text(const std::string& text) {
    return text;  // no mail header is ever written in a browser
}

// The only outcome a browser produces besides the one it never reaches.
const char* outcome_name(MailOutcome outcome) {
    return outcome == MailOutcome::Sent ? "sent" : "no connection: a browser cannot reach a mail server";
}

MailStatus send_mail(const MailAccount&, const MailMessage& message) {
    EM_ASM({ Module.oyunlabPage.offerReport(UTF8ToString($0)); }, message.attachment.c_str());
    return {.sent = false,
            .error = "SMTP is impossible in a browser (a web page cannot connect to a mail server); the "
                     "report is offered as a download and through the mail link instead",
            .outcome = MailOutcome::NoConnection};
}

}  // namespace engine
