#include "reports/ReportMailing.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Device.h"
#include "platform/services/Downloads.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "reports/FileProblemText.h"
#include "reports/ReportText.h"

namespace reports {

namespace {

constexpr std::string_view kNotSent = "the report is not mailed";
// The run's exit code and a script's until-mail step follow the mailings by this name.
constexpr std::string_view kJob = kReportMailJob;
constexpr int kSmtpsPort = 465;
constexpr const char* kSending = "Rapor gönderiliyor…\nLütfen bekleyin.";

/// What the screen says when the report did not go: why, after the same opening.
std::string not_sent(std::string_view why) {
    return "Rapor gönderilemedi: " + std::string(why);
}

/// The first of the settings the mailing needs that is missing, if any; an optional one
/// given with a wrong value counts as missing, since it is never replaced by its default.
std::optional<std::string> missing_setting(const engine::Settings& settings) {
    for (const char* name : {"report_mailbox", "smtp_host", "smtp_password"})
        if (!settings.get(name)) return std::string(name);
    for (const char* name : {"smtp_port", "smtp_timeout_seconds", "smtp_user", "smtp_ca_file", "smtp_tls"})
        if (settings.refused(name)) return std::string(name);
    return std::nullopt;
}

/// TLS from the first byte when smtp_tls says so, or on port 465 (SMTPS) when it says
/// nothing; STARTTLS otherwise. Empty when smtp_tls holds another word.
std::optional<bool> implicit_tls(const engine::Settings& settings) {
    const auto mode = settings.get("smtp_tls");
    if (!mode) return settings.port() == kSmtpsPort;
    if (*mode == "implicit") return true;
    if (*mode == "starttls") return false;
    return std::nullopt;
}

engine::MailAccount account_from_settings(const engine::Settings& settings, const std::string& mailbox) {
    engine::MailAccount account;
    account.host = *settings.get("smtp_host");
    account.port = settings.port();
    account.implicit_tls = implicit_tls(settings).value_or(false);
    account.user = settings.get("smtp_user").value_or(mailbox);
    account.password = *settings.get("smtp_password");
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

/// The server's own words, cut to what a panel shows.
std::string shown_reply(std::string_view reply) {
    constexpr std::size_t kShown = 160;
    if (reply.size() <= kShown) return std::string(reply);
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(reply[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 letters
    return std::string(reply.substr(0, cut)) + "…";
}

std::string outcome_message(engine::MailOutcome outcome, std::string_view server_reply) {
    using engine::MailOutcome;
    switch (outcome) {
        case MailOutcome::Sent:
            return "Rapor gönderildi.";
        case MailOutcome::NoConnection:
            return not_sent(
                "posta sunucusuna bağlanılamadı. İnternet bağlantısını ve sunucu adresini "
                "denetleyin.");
        case MailOutcome::NoSecureConnection:
            return not_sent("posta sunucusuyla güvenli bağlantı kurulamadı.");
        case MailOutcome::CertificateNotTrusted:
            return not_sent("posta sunucusunun sertifikası güvenilir değil.");
        case MailOutcome::LoginRefused:
            return not_sent("posta sunucusu kullanıcı adını veya parolayı kabul etmedi.");
        case MailOutcome::NoAnswer:
            return not_sent("posta sunucusu zamanında yanıt vermedi.");
        case MailOutcome::Unconfirmed:
            return "Rapor sunucuya ulaşmış olabilir, ama sunucu aldığını doğrulamadı. Yeniden "
                   "göndermeden önce posta kutusuna bakın.";
        case MailOutcome::ServerRefused:
            return not_sent("posta sunucusu isteği reddetti. Sunucunun yanıtı: \"" +
                            shown_reply(server_reply) + "\"");
        case MailOutcome::BadReply:
            return not_sent(
                "posta sunucusunun yanıtı okunamadı. Sunucu adresini, bağlantı noktasını "
                "(smtp_port) ve bağlantı türünü (smtp_tls) denetleyin.");
        case MailOutcome::ConnectionLost:
            return not_sent("posta sunucusu bağlantıyı kesti. Biraz sonra yeniden deneyin.");
        case MailOutcome::Refused:
            return not_sent("posta sunucusu raporu kabul etmedi.");
    }
    return "Rapor gönderilemedi.";
}

void ReportMailing::ClickedMain() {
    if (busy()) {
        engine::log().line("mail: a mailing is still running; this press is ignored");
        return;
    }
    if (start_mailing()) outcome_text_ = kSending;
}

bool ReportMailing::start_mailing() {
    engine::Files& files = engine::files();
    const engine::Device& device = engine::device();
    const std::string body = mail_body_text(device);

    if (!files.exists(kReportFile)) {
        fail_before_sending(
            "mail: there is no report file Data.txt to copy (the data screen writes it); the report is not "
            "mailed",
            not_sent("rapor dosyası yok. Veri ekranını yeniden açın."));
        return false;
    }
    if (!engine::mail_reaches_servers()) {
        download_instead(files);
        return false;
    }
    if (!files.copy(kReportFile, kMailingCopy)) {
        fail_before_sending("mail: the report file could not be copied; the report is not mailed",
                            not_sent("rapor dosyasının kopyası yazılamadı: " +
                                     file_problem_text(files.last_problem()) + "."));
        return false;
    }

    const engine::Settings& settings = engine::settings();
    if (auto missing = missing_setting(settings)) {
        settings.require(*missing, engine::log(), kNotSent);  // logs which setting and where
        fail_before_sending({}, not_sent("e-posta ayarı eksik (" + *missing + ")."));
        return false;
    }
    if (!implicit_tls(settings)) {
        engine::log().line("mail: settings: smtp_tls must be \"starttls\" or \"implicit\", not \"" +
                           *settings.get("smtp_tls") + "\"; " + std::string(kNotSent));
        fail_before_sending({},
                            not_sent("e-posta ayarı hatalı (smtp_tls: \"starttls\" ya da \"implicit\")."));
        return false;
    }
    const std::string mailbox = *settings.get("report_mailbox");
    engine::MailAccount account = account_from_settings(settings, mailbox);
    timeout_seconds_ = account.total_timeout_seconds;
    engine::MailMessage message{.from = mailbox,
                                .to = mailbox,
                                .subject = device.name,
                                .body = body,
                                .attachment = *files.resolve(kMailingCopy),
                                .attachment_name = "DataCopied.txt"};
    engine::log().line("mail: sending the report to the report mailbox (at most " +
                       std::to_string(timeout_seconds_) + " s)");
    job_ = engine::start_mail_job(std::move(account), std::move(message));
    engine::current().jobs().started(kJob);
    return true;
}

void ReportMailing::update() {
    if (!job_ || !job_->finished()) return;
    const engine::MailStatus status = job_->status();
    job_.reset();
    finish(status);
}

void ReportMailing::finish(const engine::MailStatus& status) {
    engine::current().jobs().ended(kJob, status.sent);
    last_outcome_ = status.outcome;
    outcome_text_ = outcome_message(status.outcome, status.server_reply);
    if (!status.sent) {
        std::string line = "mail: the report was not sent (" +
                           std::string(engine::outcome_name(status.outcome)) + "): " + status.error;
        if (status.outcome == engine::MailOutcome::Unconfirmed)
            line += "; it is not sent again by itself: check the mailbox before sending again";
        engine::log().line(line + "; DataCopied.txt stays in the data folder until the next mailing");
        return;
    }
    engine::log().line("success");
    invoke("DelCopied", 1);
}

void ReportMailing::download_instead(engine::Files& files) {
    // No page reaches a mail server, whatever the settings say: the report is downloaded
    // instead, and the one panel says so and points to the mail link.
    const engine::MailStatus refused = engine::send_mail({}, {});
    const bool downloaded =
        engine::offer_download(*files.resolve(kReportFile), "Data.txt", "text/plain;charset=utf-8");
    fail_before_sending("mail: the report was not sent: " + refused.error +
                            (downloaded ? "; the report was handed to the browser as a download instead"
                                        : "; the report could not be downloaded either"),
                        downloaded ? "Tarayıcıda rapor e-postayla gönderilemez. Rapor indirildi (Data.txt); "
                                     "göndermek için \"E-postayla Paylaş\" düğmesini kullanın."
                                   : "Tarayıcıda rapor e-postayla gönderilemez ve rapor indirilemedi.");
}

void ReportMailing::fail_before_sending(std::string log_line, std::string screen_text) {
    if (!log_line.empty()) engine::log().line(log_line);
    engine::current().jobs().ended(kJob, false);
    last_outcome_ = engine::MailOutcome::Refused;
    outcome_text_ = std::move(screen_text);
}

// Leaving the screen or quitting while a mail is out waits for its end, which the
// deadline bounds, so the outcome is still logged (and counted in the run's exit code)
// and no thread outlives the mailer.
void ReportMailing::wait_for_the_mailing() {
    if (!job_) return;
    engine::log().line("mail: waiting for the mailing under way to end (at most " +
                       std::to_string(timeout_seconds_) + " s)");
    while (!job_->finished()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    update();
}

// A quit settles the mailing before the run's exit code is decided; the objects go later.
void ReportMailing::on_application_quit() {
    wait_for_the_mailing();
}

// A deletion still due runs now: the mailer's delayed calls go with it.
void ReportMailing::on_destroy() {
    wait_for_the_mailing();
    if (is_invoking("DelCopied")) DelCopied();
}

void ReportMailing::DelCopied() {
    engine::Files& files = engine::files();
    if (files.remove(kMailingCopy) || !files.exists(kMailingCopy)) {
        engine::log().line("Deleted");
        return;
    }
    // Not "Deleted" when the mailed copy is still there: the line above says why.
    engine::log().line(
        "mail: the mailed copy DataCopied.txt could not be deleted; it stays in the data folder "
        "until the next mailing");
}

}  // namespace reports
