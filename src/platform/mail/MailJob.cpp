#include "platform/mail/MailJob.h"

namespace engine {

namespace {

class SmtpMailJob final : public MailJob {
public:
    SmtpMailJob(MailAccount account, MailMessage message)
        : account_(std::move(account)), message_(std::move(message)), worker_([this] { run(); }) {}
    ~SmtpMailJob() override { worker_.join(); }

    bool finished() const override { return finished_.load(std::memory_order_acquire); }
    const MailStatus& status() const override { return status_; }

private:
    void run() {
        status_ = send_mail(account_, message_);
        finished_.store(true, std::memory_order_release);
    }

    const MailAccount account_;
    const MailMessage message_;
    MailStatus status_;  // written by the worker before finished_, read after it
    std::atomic<bool> finished_{false};
    std::thread worker_;  // last: it starts once every other member exists
};

}  // namespace

std::unique_ptr<MailJob> start_mail_job(MailAccount account, MailMessage message) {
    return std::make_unique<SmtpMailJob>(std::move(account), std::move(message));
}

}  // namespace engine
