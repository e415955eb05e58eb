#include "reports/MailSender.h"

#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "reports/ReportText.h"

namespace reports {

void MailSender::start() {
    build_body();
}

void MailSender::build_body() {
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
        if (c == '+')
            result += "%20";
        else
            result += c;
    }
    return result;
}

std::string MailSender::link(const std::string& mailbox) const {
    return "mailto:" + mailbox + "?subject=" + MyEscapeURL("Rapor") + "&body=" + MyEscapeURL(AllAppended);
}

void MailSender::SendEmail() {
    auto mailbox = engine::settings().require("report_mailbox", engine::log(), "the mail link is not opened");
    if (!mailbox) return;
    // Built again at the press: a child withdrawn since the scene opened must not leave.
    build_body();
    engine::open_url(link(*mailbox));
}

const engine::Operations& MailSender::operations() const {
    static const auto table =
        engine::Operations::of<MailSender>("MailSender", {{"SendEmail", &MailSender::SendEmail}});
    return table;
}

}  // namespace reports
