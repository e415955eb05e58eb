/*
 * Keeps syncing on a background thread while the game runs. The thread sleeps on a condition
 * variable until a timer, a request, an enrolment or the returning network wakes it, then enrols
 * or syncs through its own SyncSession and picks the next time from the result. Requests, status
 * and waiting withdrawals are shared under one mutex, which is released during network work.
 * Withdrawals need the main thread's store, so the worker queues them and blocks until end_frame
 * runs them; end_frame must therefore be called regularly while a sync may be running.
 */
#include "app/SyncWorker.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/Runtime.h"
#include "app/SyncRunner.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ServerProbe.h"
#include "platform/store/SyncTables.h"
#include "research/SyncOutbox.h"
#include "research/SyncSession.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Cuts to whole milliseconds: 1.5 gives 1500, 0.0004 gives 0.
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
    // Revocation overrides the stored outcome, whatever the last sync recorded.
    if (identity && identity->revoked) status.failure = "revoked";
    return status;
}

constexpr int kProbeTimeoutMs = 1000;

// OYUNLAB_SYNC_RETRY_FLOOR (seconds) lengthens every wait after a failure: tests use it to
// tell a sync the returning network started from one the backoff did.
double retry_floor_seconds() {
    // Unset or non-numeric text gives 0, which leaves the backoff's own delay in force.
    const char* floor = std::getenv("OYUNLAB_SYNC_RETRY_FLOOR");
    return floor ? std::atof(floor) : 0.0;
}

std::string host_name() {
    char name[256] = {};
    return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string("oyunlab");
}

}  // namespace

SyncWorker::SyncWorker(Runtime& runtime, std::uint64_t seed) : runtime_(runtime), backoff_(seed) {
    // run() never touches network_, so the thread may start before the watch is set up.
    thread_ = std::thread([this] { run(); });
    std::string problem;
    network_ = engine::watch_network(
        [this] {
            {
                // Setting the flag under the mutex keeps it from slipping in between the worker's
                // check and its sleep, which would lose the wake-up.
                std::lock_guard lock(mutex_);
                network_returned_ = true;
            }
            wake_.notify_all();
        },
        problem);
    runtime_.log.line(network_ ? "sync: watching for the network's return"
                               : "sync: the network's return is not watched (" + problem +
                                     "); the timer and the plays still start syncs");
}

SyncWorker::~SyncWorker() {
    // The watch goes first, while the mutex and condition variable its callback uses still exist,
    // and outside the lock, because that callback takes the same mutex.
    network_.reset();
    {
        // Setting stopping_ and emptying the queue under one lock leaves no gap: a withdrawal
        // queued earlier is answered here, a later one is refused by withdraw_on_main_thread.
        // Otherwise the worker could wait for an answer forever and join would hang.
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
        // A flag, not a count: several requests before the worker wakes become one sync.
        sync_asked_ = true;
    }
    wake_.notify_all();
}

void SyncWorker::request_enrolment(const std::string& server, const std::string& code) {
    {
        std::lock_guard lock(mutex_);
        // A second request made before the worker takes the first replaces it. busy is set here
        // already, so the caller sees it without waiting for the worker.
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
        // Taking the whole queue at once lets the withdrawals run without the mutex, so status()
        // and new requests are not held up by them.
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
        // The future must be taken before the lock is released, since end_frame may then move the
        // job out of the queue.
        done = withdrawals_.back().done.get_future();
    }
    // Blocks until end_frame or the destructor answers. On the main thread this would wait for
    // itself.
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
    // Lets the destructor's cancel_ reach a session that is in the middle of its work.
    settings.cancel = &cancel_;
    research::SyncSession session(*tables, *http, settings, runtime_.log, file);
    Clock::time_point next = Clock::now() + seconds(kIntervalSeconds);
    bool probing = false;  // the last sync found no network
    for (;;) {
        std::optional<std::pair<std::string, std::string>> enrolment;
        bool probe_only = false;
        {
            std::unique_lock lock(mutex_);
            // The status is rebuilt from the tables on each pass; the two enrolment fields are
            // carried over because read_status does not fill them.
            status_ = [&] {
                research::SyncStatus fresh = read_status(*tables);
                fresh.enrolment_failure = status_.enrolment_failure;
                fresh.enrolment_wait_seconds = status_.enrolment_wait_seconds;
                return fresh;
            }();
            // After a network failure the worker wakes early to probe the server, but never later
            // than the planned sync.
            const auto until = probing ? std::min(next, Clock::now() + seconds(kProbeSeconds)) : next;
            wake_.wait_until(lock, until,
                             [&] { return stopping_ || sync_asked_ || network_returned_ || enrolment_; });
            if (stopping_) return;
            if (network_returned_) runtime_.log.line("sync: the network returned");
            // True when the worker woke with no request and before the planned time, so only a
            // probe is due.
            probe_only = !sync_asked_ && !network_returned_ && !enrolment_ && Clock::now() < next;
            sync_asked_ = false;
            network_returned_ = false;
            // The local is empty before the swap, so this also clears the shared request.
            enrolment.swap(enrolment_);
            if (!probe_only) status_.busy = true;
        }
        if (probe_only) {
            const auto identity = tables->current_identity();
            // next stays as it was, so failed probes do not push back the planned sync.
            if (!identity || !engine::server_reachable(identity->server, kProbeTimeoutMs)) continue;
            runtime_.log.line("sync: the server can be reached again; syncing now");
            std::lock_guard lock(mutex_);
            status_.busy = true;
        }
        if (enrolment) {
            const auto result = session.enrol(enrolment->first, enrolment->second, host_name());
            std::lock_guard lock(mutex_);
            status_.enrolment_failure = research::failure_name(result.failure);
            status_.enrolment_wait_seconds = result.retry_after_seconds;
        }
        // Read after the enrolment, so a device that has just enrolled goes straight on to its
        // first sync in the same pass.
        if (!tables->current_identity() || tables->current_identity()->revoked) {
            // Nothing to do until an enrolment: no timer.
            next = Clock::now() + std::chrono::hours(24 * 365);
            continue;
        }
        // Called without the mutex, which withdraw_on_main_thread locks itself.
        const auto result = session.sync_all(
            [this](const std::string& participant) { return withdraw_on_main_thread(participant); });
        probing = result.failure == research::SyncFailure::network;
        // Quarantined rows were delivered; the usual interval, not a backoff.
        if (result.failure == research::SyncFailure::none ||
            result.failure == research::SyncFailure::quarantined) {
            backoff_.reset();
            next = Clock::now() + seconds(kIntervalSeconds);
        } else if (result.failure == research::SyncFailure::rejected) {
            // The same body would be refused again: only a new request (a play, the
            // supervisor's "Şimdi gönder") tries again.
            next = Clock::now() + std::chrono::hours(24 * 365);
        } else {
            // The longer of the two wins: a backoff of 8 seconds with a floor of 60 waits 60.
            next = Clock::now() + seconds(std::max(backoff_.next_delay_seconds(), retry_floor_seconds()));
        }
    }
}

}  // namespace app
