#include "reports/ReportMailing.h"

#include <algorithm>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/mail/SmtpClient.h"
#include "platform/services/Clock.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "reports/ReportText.h"

namespace reports {

namespace {

constexpr std::string_view kNotSent = "the report is not mailed";

/// The SMTP account from the settings; every missing setting is logged.
std::optional<engine::MailAccount> account_from_settings(const engine::Settings& settings, engine::Log& log,
                                                         const std::string& mailbox) {
    auto host = settings.require("smtp_host", log, kNotSent);
    auto password = settings.require("smtp_password", log, kNotSent);
    if (!host || !password) return std::nullopt;
    engine::MailAccount account;
    account.host = *host;
    account.port = settings.port();
    account.user = settings.get("smtp_user").value_or(mailbox);
    account.password = *password;
    if (auto ca = settings.get("smtp_ca_file")) {
        account.ca_file = *ca;
        if (account.ca_file.is_relative()) account.ca_file = engine::files().data_folder() / account.ca_file;
    }
    account.total_timeout_seconds = settings.timeout_seconds();
    account.connect_timeout_seconds = std::min(10, account.total_timeout_seconds);
    return account;
}

std::string mail_body_text(const engine::Device& device) {
    return "Player Data\nDevice ID : " + device.unique_id +
           "\nTime : " + engine::default_date_time_text(engine::clock().now()) +
           "\nLanguage : " + device.language;
}

}  // namespace

void ReportMailing::ClickedMain() {
    if (busy_) {
        engine::log().line("mail: a mailing is still running; this press is ignored");
        return;
    }
    busy_ = true;
    const bool sent = mail_report();
    busy_ = false;
    if (!sent) return;
    engine::log().line("success");
    invoke("DelCopied", 1);
}

bool ReportMailing::mail_report() {
    engine::Log& log = engine::log();
    engine::Files& files = engine::files();
    const engine::Device& device = engine::device();
    const std::string body = mail_body_text(device);

    if (!files.exists(kReportFile)) {
        log.line(
            "mail: there is no report file Data.txt to copy (the data screen writes it); the report is not "
            "mailed");
        return false;
    }
    if (!files.copy(kReportFile, kMailingCopy)) {
        log.line("mail: the report file could not be copied; the report is not mailed");
        return false;
    }

    const engine::Settings& settings = engine::settings();
    auto mailbox = settings.require("report_mailbox", log, kNotSent);
    if (!mailbox) return false;
    auto account = account_from_settings(settings, log, *mailbox);
    if (!account) return false;

    const engine::MailMessage message{.from = *mailbox,
                                      .to = *mailbox,
                                      .subject = device.name,
                                      .body = body,
                                      .attachment = *files.resolve(kMailingCopy),
                                      .attachment_name = "DataCopied.txt"};
    const engine::MailStatus status = engine::send_mail(*account, message);
    if (!status.sent) {
        log.line("mail: the report was not sent: " + status.error +
                 "; DataCopied.txt stays in the data folder until the next mailing");
        return false;
    }
    return true;
}

void ReportMailing::DelCopied() {
    engine::files().remove(kMailingCopy);
    engine::log().line("Deleted");
}

}  // namespace reports
