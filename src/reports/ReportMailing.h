#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/mail/MailJob.h"

namespace engine {
class Files;
}

namespace reports {

/// The name the mailings of the report go by among the run's jobs (engine::JobLedger).
inline constexpr std::string_view kReportMailJob = "report mail";

/// Mails a copy of the report file to the report mailbox over SMTP with STARTTLS, then
/// deletes the copy one second later. The behaviour of both mailer components
/// (TxtSendMail, mono_gmail), which differ only in their class names.
///
/// The exchange runs on a worker thread (at most smtp_timeout_seconds, the server's last
/// reply included), so the screen keeps drawing; while it runs the mailer is busy() and
/// ignores another ClickedMain. When it ends, the outcome is logged and outcome_text()
/// says it in Turkish for the screen.
class ReportMailing : public engine::Component {
public:
    /// Copies "/Data.txt" to "/DataCopied.txt" and starts mailing it. Once the server
    /// confirmed the mail, "success" is logged and "DelCopied" scheduled; on any failure
    /// (what failed is logged, never the password) the copy stays and nothing is
    /// scheduled. A mail the server may have kept without confirming is never resent.
    void ClickedMain();
    /// Deletes "/DataCopied.txt" (a missing file is no error) and logs "Deleted".
    void DelCopied();

    /// A mailing is under way.
    bool busy() const { return job_ != nullptr; }
    /// What the supervisor should read about the last press: "sending…" while busy, then
    /// its outcome; empty before the first press.
    const std::string& outcome_text() const { return outcome_text_; }
    /// The outcome of the last finished mailing (Refused also for failures before the send).
    engine::MailOutcome last_outcome() const { return last_outcome_; }

protected:
    void update() override;
    void on_application_quit() override;
    void on_destroy() override;

private:
    bool start_mailing();
    void wait_for_the_mailing();
    void finish(const engine::MailStatus& status);
    void fail_before_sending(std::string log_line, std::string screen_text);
    /// Where no mail server is reachable (a page): the report goes to the browser's downloads.
    void download_instead(engine::Files& files);

    std::unique_ptr<engine::MailJob> job_;
    int timeout_seconds_ = 0;
    std::string outcome_text_;
    engine::MailOutcome last_outcome_ = engine::MailOutcome::Refused;
};

/// The Turkish sentence the screen shows for an outcome of the SMTP exchange; a refusal
/// quotes the server's own reply.
std::string outcome_message(engine::MailOutcome outcome, std::string_view server_reply = {});

}  // namespace reports
