#include "app/PageSync.h"

#include "app/Runtime.h"
#include "app/SyncRunner.h"
#include "platform/services/TimeZone.h"
#include "research/SyncMessages.h"
#include "research/SyncOutbox.h"

namespace app {

namespace {

std::chrono::milliseconds seconds(double value) {
    return std::chrono::milliseconds(static_cast<long long>(value * 1000));
}

constexpr double kIntervalSeconds = 300;

}  // namespace

PageSync::PageSync(Runtime& runtime, std::uint64_t seed)
    : runtime_(runtime), backoff_(seed), next_sync_(Clock::now()) {
    std::string problem;
    const auto file = prefs_file(runtime_.data_folder);
    tables_ = engine::SyncTables::open(file, problem);
    if (!tables_) {
        runtime_.log.line("sync: the sync cannot start: " + problem);
        status_.failure = "store";
        return;
    }
    http_ = engine::make_http_client();
    research::SyncSettings settings = sync_settings(runtime_);
    // The page's storage takes a write frames later: a generation raised for a request and
    // lost with a reload would make the page look like an older copy of itself.
    settings.present_generation = false;
    session_ =
        std::make_unique<research::SyncSession>(*tables_, *http_, std::move(settings), runtime_.log, file);
    refresh_status();
}

// The prepared last batch stays with the page: the page's going ends the game (its play
// closed, this destroyed) before the page's own handler sends it.
PageSync::~PageSync() = default;

void PageSync::request_enrolment(const std::string& server, const std::string& code) {
    enrolment_ = {server, code};
    status_.busy = true;
    status_.enrolment_failure.clear();
}

void PageSync::refresh_status() {
    research::SyncStatus fresh;
    const auto identity = tables_->current_identity();
    fresh.enrolled = identity.has_value();
    if (identity) {
        fresh.server = identity->server;
        fresh.device_id = identity->device_id;
    }
    const auto unsent = research::unsent_counts(*tables_);
    fresh.unsent_events = unsent.events;
    fresh.unsent_records = unsent.records;
    const auto outcome = tables_->outcome();
    fresh.last_success = outcome.last_success;
    fresh.failure = outcome.failure;
    fresh.quarantined = outcome.quarantined;
    if (identity && identity->revoked) fresh.failure = "revoked";
    fresh.enrolment_failure = status_.enrolment_failure;
    fresh.enrolment_wait_seconds = status_.enrolment_wait_seconds;
    fresh.busy = in_sync_ || enrolment_.has_value() || pending_ != nullptr;
    status_ = fresh;
}

void PageSync::end_frame(engine::Engine&) {
    if (!session_) return;
    prepare_leaving_batch();
    if (pending_) {
        auto reply = pending_->take();
        if (!reply) return;
        pending_.reset();
        take_reply(*reply);
        refresh_status();
        return;
    }
    if (engine::take_sync_occasion()) wanted_ = true;
    const bool due = enrolment_ || in_sync_ || wanted_ || Clock::now() >= next_sync_;
    // Nothing is read for sending while the storage lags behind the store.
    if (due && engine::store_saved()) start_next();
}

void PageSync::send(research::SyncStep step) {
    step_ = std::move(step);
    pending_ = engine::start_post_json(step_->request);
    status_.busy = true;
}

void PageSync::start_next() {
    if (enrolment_) {
        const auto [server, code] = *enrolment_;
        enrolment_.reset();
        research::SyncStep step;
        if (auto refused = session_->enrolment_step(server, code, "browser", step)) {
            status_.enrolment_failure = research::failure_name(refused->failure);
            refresh_status();
            return;
        }
        send(std::move(step));
        return;
    }
    if (!in_sync_) {
        if (!wanted_ && Clock::now() < next_sync_) return;
        const auto identity = tables_->current_identity();
        if (!identity || identity->revoked) {
            // Nothing to do until an enrolment: no timer.
            wanted_ = false;
            next_sync_ = Clock::now() + std::chrono::hours(24 * 365);
            return;
        }
        // An occasion (a play ended, the network back, the page shown) does not wait for
        // the backoff, as on the desktop: they come at a person's pace, not in a loop.
        wanted_ = false;
        if (auto failed = session_->begin_sync()) {
            sync_ended(*failed);
            return;
        }
        in_sync_ = true;
    }
    research::SyncStep step;
    std::optional<research::SyncResult> failure;
    if (session_->next_step(withdrawal_runner(runtime_), step, failure, kBatchLimit)) {
        send(std::move(step));
        return;
    }
    sync_ended(failure ? *failure : session_->end_sync());
}

void PageSync::prepare_leaving_batch() {
    if (!status_.enrolled) return;
    const std::int64_t given = tables_->last_given("event");
    if (given == leaving_given_ && !leaving_stale_) return;
    leaving_given_ = given;
    leaving_stale_ = false;
    engine::keep_leaving_request(leaving_batch());
}

void PageSync::take_reply(const engine::HttpReply& reply) {
    leaving_stale_ = true;  // a batch acknowledged: the last batch starts later
    const research::SyncStep step = std::move(*step_);
    step_.reset();
    const auto failed = session_->finish(step, reply);
    if (step.kind == research::SyncStep::Kind::enrol) {
        status_.enrolment_failure = failed ? research::failure_name(failed->failure) : "";
        status_.enrolment_wait_seconds = failed ? failed->retry_after_seconds : 0;
        if (!failed) {
            wanted_ = true;
            backoff_.reset();
        }
        return;
    }
    if (failed) sync_ended(*failed);
}

void PageSync::sync_ended(const research::SyncResult& result) {
    in_sync_ = false;
    // Quarantined rows were delivered; the usual interval, not a backoff.
    if (result.failure == research::SyncFailure::none ||
        result.failure == research::SyncFailure::quarantined) {
        backoff_.reset();
        next_sync_ = Clock::now() + seconds(kIntervalSeconds);
    } else if (result.failure == research::SyncFailure::rejected) {
        // The same body would be refused again: only a new occasion tries again.
        next_sync_ = Clock::now() + std::chrono::hours(24 * 365);
    } else {
        next_sync_ = Clock::now() + seconds(backoff_.next_delay_seconds());
    }
    refresh_status();
}

std::optional<engine::HttpRequest> PageSync::leaving_batch() {
    const auto identity = tables_->current_identity();
    if (!identity || identity->revoked || identity->last_event) return std::nullopt;
    // Of the store as it is now; the page sends it only once a save holding it was
    // acknowledged, so the server never gets a row a reload would not find. The range ends
    // at its last row: numbers past it are not vouched for as erased (the next sync does).
    engine::EventBatch batch = tables_->event_batch(*identity, kLeavingBatchLimit);
    batch.through = batch.rows.empty() ? batch.after : batch.rows.back().row.id;
    research::SyncRequest request;
    request.device_id = identity->device_id;
    request.app_version = sync_settings(runtime_).app_version;
    request.time_zone = engine::device_time_zone();
    request.withdrawals = tables_->outgoing_withdrawals();
    request.withdrawal_cursor = tables_->outcome().withdrawal_cursor;
    // Events only: a record still changes (the play's closing stamps it as the page goes),
    // and one sent here under a revision the next visit sends again with other content
    // would be quarantined; records and consents go with the next visit's sync.
    request.unsent = research::unsent_counts(*tables_);
    std::string body = leaving_body(request, batch);
    if (body.empty()) return std::nullopt;
    const std::string server = identity->server;
    return engine::HttpRequest{
        .url = (server.ends_with('/') ? server.substr(0, server.size() - 1) : server) + "/v1/sync",
        .body = std::move(body),
        .bearer_token = identity->token,
        .ca_file = {},
        .timeout_seconds = 60,
        .cancel = nullptr};
}

std::string PageSync::leaving_body(research::SyncRequest& request, engine::EventBatch& batch) {
    // A body over the browsers' keepalive limit would be dropped with the page, all of it:
    // the range of events shrinks from its end, so that what goes is a whole range and the
    // rest is sent at the next visit, from the watermark.
    for (;;) {
        const bool has_events = batch.through > batch.after;
        request.events = has_events ? std::optional<engine::EventBatch>(batch) : std::nullopt;
        if (!has_events && request.records.empty() && request.consents.empty() && request.withdrawals.empty())
            return {};
        std::string body = research::sync_body(request);
        if (body.size() <= kLeavingBodyBytes) return body;
        if (batch.rows.size() > 1) {
            batch.rows.resize(batch.rows.size() / 2);
            batch.through = batch.rows.back().row.id;
        } else {
            runtime_.log.line("sync: one event is over " + std::to_string(kLeavingBodyBytes) +
                              " bytes; a page being left sends none, the next visit sends them");
            return {};
        }
    }
}

}  // namespace app
