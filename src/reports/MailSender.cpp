/*
 * Builds a mailto link from the stored session records and hands it to the link opener. SendEmail
 * looks up the mailbox, has build_body refill AllAppended, and opens what link returns only if it
 * fits the opener's limit. link reads AllAppended as it stands, so build_body has to run first.
 */
#include "reports/MailSender.h"

#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/LineEnds.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "records/Keys.h"
#include "reports/ReportText.h"

namespace reports {

void MailSender::build_body() {
    // Cleared before the early return, so that with no session the text of an earlier press does
    // not stay in the body.
    AllAppended.clear();
    a = engine::prefs().get_int(records::key::Session);
    if (a < 1) return;
    AllAppended += mail_body(engine::prefs(), engine::device(), a, exitTime, dayTime);
}

std::string MailSender::MyEscapeURL(std::string_view URL) {
    const std::string escaped = engine::url_escape(URL);
    std::string result;
    result.reserve(escaped.size());
    for (char c : escaped) {
        // In a mailto link a plus stands for itself, not for a space, so one left in would show up
        // in the mail.
        if (c == '+')
            result += "%20";
        else
            result += c;
    }
    return result;
}

std::string MailSender::escape_mailbox(std::string_view mailbox) {
    std::string escaped;
    for (std::size_t start = 0;;) {
        const std::size_t at = mailbox.find('@', start);
        // For "x y@z" the first piece is "x y" (start 0, at 3) and the next is "z" from 4. When no
        // "@" is left, the length npos - start is still past the end and substr cuts it to the
        // rest.
        escaped += engine::url_escape(mailbox.substr(start, at - start));
        if (at == std::string_view::npos) break;
        escaped += '@';
        start = at + 1;
    }
    return escaped;
}

// A mailto body's line breaks are CRLF (RFC 6068, section 5).
std::string MailSender::link(const std::string& mailbox) const {
    return "mailto:" + escape_mailbox(mailbox) + "?subject=" + MyEscapeURL("Rapor") +
           "&body=" + MyEscapeURL(engine::with_crlf_line_ends(AllAppended));
}

void MailSender::SendEmail() {
    auto mailbox = engine::settings().require("report_mailbox", engine::log(), "the mail link is not opened");
    if (!mailbox) {
        say("E-posta bağlantısı açılamadı: ayarlarda rapor adresi (report_mailbox) yok.");
        return;
    }
    // Built now: a child withdrawn since the screen opened must not leave in the mail.
    build_body();
    const std::string mail_link = link(*mailbox);
    // The size is taken after escaping, which makes the text longer: a two-byte letter such as "ş"
    // becomes six bytes, "%C5%9F".
    if (mail_link.size() > engine::max_link_bytes()) {
        engine::log().line("mail link: " + std::to_string(a) + " records make a link of " +
                           std::to_string(mail_link.size()) + " bytes, more than the " +
                           std::to_string(engine::max_link_bytes()) +
                           " the link opener can take; nothing was opened");
        say("Kayıtlar bir e-posta bağlantısına sığmayacak kadar çok (" + std::to_string(a) +
            " kayıt). Raporu \"Raporu Gönder\" ile gönderin ya da \"Dışa Aktar\" ile dosyaya yazın.");
        return;
    }
    if (!engine::open_url(mail_link)) {
        say("E-posta uygulaması açılamadı. Raporu \"Raporu Gönder\" ile gönderin.");
        return;
    }
    // Success means only that the link was handed over; the supervisor still has to send the mail.
    say("Bağlantı e-posta uygulamasına verildi: açılan iletide Gönder'e basın.");
}

void MailSender::say(std::string text) {
    if (statusText) statusText->text = std::move(text);
}

const engine::Operations& MailSender::operations() const {
    static const auto table =
        engine::Operations::of<MailSender>("MailSender", {{"SendEmail", &MailSender::SendEmail}});
    return table;
}

}  // namespace reports
