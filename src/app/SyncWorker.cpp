#include "app/SyncWorker.h"

#include <unistd.h>

#include <chrono>

#include "app/Runtime.h"
#include "app/SyncRunner.h"
#include "platform/net/HttpClient.h"
#include "platform/store/SyncTables.h"
#include "research/SyncOutbox.h"
#include "research/SyncSession.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds seconds(double value) {
    return std::chrono::milliseconds(static_cast<long long>(value * 1000));
}

research::SyncStatus read_status(const engine::SyncTables& tables) {
    research::SyncStatus status;
    const auto identity = tables.current_identity();
    status.enrolled = identity.has_value();
    if (identity) {
        status.server = identity->server;
        status.device_id = identity->device_id;
    }
    const auto unsent = research::unsent_counts(tables);
    status.unsent_events = unsent.events;
    status.unsent_records = unsent.records;
    const auto outcome = tables.outcome();
    status.last_success = outcome.last_success;
    status.failure = outcome.failure;
    status.quarantined = outcome.quarantined;
    if (identity && identity->revoked) status.failure = "revoked";
    return status;
}

std::string host_name() {
    char name[256] = {};
    return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string("oyunlab");
}

}  // namespace

SyncWorker::SyncWorker(Runtime& runtime, std::uint64_t seed) : runtime_(runtime), backoff_(seed) {
    thread_ = std::thread([this] { run(); });
}

SyncWorker::~SyncWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancel_ = true;
        // A withdrawal the worker waits for is not run any more: it stays for the next sync.
        for (auto& job : withdrawals_) job.done.set_value(std::nullopt);
        withdrawals_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

research::SyncStatus SyncWorker::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void SyncWorker::request_sync() {
    {
        std::lock_guard lock(mutex_);
        sync_asked_ = true;
    }
    wake_.notify_all();
}

void SyncWorker::request_enrolment(const std::string& server, const std::string& code) {
    {
        std::lock_guard lock(mutex_);
        enrolment_ = {server, code};
        status_.busy = true;
        status_.enrolment_failure.clear();
    }
    wake_.notify_all();
}

void SyncWorker::end_frame(engine::Engine&) {
    std::deque<WithdrawalJob> jobs;
    {
        std::lock_guard lock(mutex_);
        jobs.swap(withdrawals_);
    }
    const research::RunWithdrawal run = withdrawal_runner(runtime_);
    for (auto& job : jobs) job.done.set_value(run(job.participant));
}

std::optional<bool> SyncWorker::withdraw_on_main_thread(const std::string& participant) {
    std::future<std::optional<bool>> done;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return std::nullopt;
        withdrawals_.push_back({participant, {}});
        done = withdrawals_.back().done.get_future();
    }
    return done.get();
}

void SyncWorker::run() {
    std::string problem;
    const auto file = prefs_file(runtime_.data_folder);
    auto tables = engine::SyncTables::open(file, problem);
    if (!tables) {
        runtime_.log.line("sync: the sync cannot start: " + problem);
        return;
    }
    auto http = engine::make_http_client();
    research::SyncSettings settings = sync_settings(runtime_);
    settings.cancel = &cancel_;
    research::SyncSession session(*tables, *http, settings, runtime_.log, file);
    Clock::time_point next = Clock::now() + seconds(kIntervalSeconds);
    for (;;) {
        std::optional<std::pair<std::string, std::string>> enrolment;
        {
            std::unique_lock lock(mutex_);
            status_ = [&] {
                research::SyncStatus fresh = read_status(*tables);
                fresh.enrolment_failure = status_.enrolment_failure;
                return fresh;
            }();
            wake_.wait_until(lock, next, [&] { return stopping_ || sync_asked_ || enrolment_; });
            if (stopping_) return;
            sync_asked_ = false;
            enrolment.swap(enrolment_);
            status_.busy = true;
        }
        if (enrolment) {
            const auto result = session.enrol(enrolment->first, enrolment->second, host_name());
            std::lock_guard lock(mutex_);
            status_.enrolment_failure = research::failure_name(result.failure);
        }
        if (!tables->current_identity() || tables->current_identity()->revoked) {
            // Nothing to do until an enrolment: no timer.
            next = Clock::now() + std::chrono::hours(24 * 365);
            continue;
        }
        const auto result = session.sync_all(
            [this](const std::string& participant) { return withdraw_on_main_thread(participant); });
        if (result.failure == research::SyncFailure::none) {
            backoff_.reset();
            next = Clock::now() + seconds(kIntervalSeconds);
        } else if (result.failure == research::SyncFailure::rejected) {
            // The same body would be refused again: only a new request (a play, the
            // supervisor's "Şimdi gönder") tries again.
            next = Clock::now() + std::chrono::hours(24 * 365);
        } else {
            next = Clock::now() + seconds(backoff_.next_delay_seconds());
        }
    }
}

}  // namespace app
