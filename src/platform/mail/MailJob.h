#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/mail/SmtpClient.h"

namespace engine {

/// One mail being sent off the main thread, so the screen keeps drawing while the
/// exchange runs. The caller polls finished() each frame and then reads the status.
/// Destroying a job that has not finished waits for it, which send_mail bounds by the
/// account's total timeout.
class MailJob {
public:
    virtual ~MailJob() = default;
    virtual bool finished() const = 0;
    /// The outcome; only meaningful once finished().
    virtual const MailStatus& status() const = 0;
};

/// Starts sending `message` over SMTP on a worker thread of its own. Both arguments are
/// copied, so the caller may drop them at once.
std::unique_ptr<MailJob> start_mail_job(MailAccount account, MailMessage message);

}  // namespace engine
