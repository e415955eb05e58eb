#pragma once

#include "platform/engine/Component.h"

namespace reports {

/// Mails a copy of the report file to the report mailbox over SMTP with STARTTLS, then
/// deletes the copy one second later. The behaviour of both mailer components
/// (TxtSendMail, mono_gmail), which differ only in their class names.
///
/// The send blocks the main thread until the exchange is over (at most
/// smtp_timeout_seconds). While it runs the mailer is busy() and ignores another
/// ClickedMain; the screen should also show its mail button as not interactable while
/// busy() and drop the presses that queued up during the blocked frame.
class ReportMailing : public engine::Component {
public:
    /// Copies "/Data.txt" to "/DataCopied.txt", mails it, logs "success" and schedules
    /// "DelCopied". A failure is logged (what failed, never the password); the copy then
    /// stays and nothing is scheduled.
    void ClickedMain();
    /// Deletes "/DataCopied.txt" (a missing file is no error) and logs "Deleted".
    void DelCopied();

    bool busy() const { return busy_; }

private:
    bool mail_report();
    bool busy_ = false;
};

}  // namespace reports
