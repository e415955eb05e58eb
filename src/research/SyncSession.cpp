#include "research/SyncSession.h"

#include <ctime>

#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/TimeZone.h"
#include "platform/store/StoreFingerprint.h"
#include "research/SyncMessages.h"
#include "research/SyncOutbox.h"
#include "research/UtcTime.h"

namespace research {

namespace {

std::string now_text() {
    engine::SystemClock clock;
    return utc_text(clock.now());
}

int utc_offset_minutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

std::string join_url(const std::string& server, const std::string& path) {
    return (!server.empty() && server.back() == '/' ? server.substr(0, server.size() - 1) : server) + path;
}

}  // namespace

const char* failure_name(SyncFailure failure) {
    switch (failure) {
        case SyncFailure::none:
            return "";
        case SyncFailure::not_enrolled:
            return "not_enrolled";
        case SyncFailure::refused_address:
            return "refused_address";
        case SyncFailure::network:
            return "network";
        case SyncFailure::certificate:
            return "certificate";
        case SyncFailure::revoked:
            return "revoked";
        case SyncFailure::rejected:
            return "rejected";
        case SyncFailure::server:
            return "server";
        case SyncFailure::enrolment_code:
            return "enrolment_code";
        case SyncFailure::store:
            return "store";
    }
    return "server";
}

SyncSession::SyncSession(engine::SyncTables& tables, engine::HttpClient& http, SyncSettings settings,
                         engine::Log& log, std::filesystem::path store_file)
    : tables_(tables),
      http_(http),
      settings_(std::move(settings)),
      log_(log),
      store_file_(std::move(store_file)) {}

SyncResult SyncSession::fail(SyncFailure failure, std::string message) {
    // Stopped because the game quits: nothing failed, and the next start tries again.
    if (settings_.cancel && settings_.cancel->load()) {
        log_.line("sync: stopped as the game quits; what was not acknowledged is sent next time");
        return {failure, std::move(message), requests_};
    }
    log_.line("sync: " + message);
    if (failure != SyncFailure::not_enrolled && !tables_.note_failure(failure_name(failure), now_text()))
        log_.line("sync: the failure could not be noted in the store: " + tables_.problem());
    return {failure, std::move(message), requests_};
}

SyncResult SyncSession::post(const engine::SyncIdentity& identity, const std::string& path,
                             const std::string& body, engine::HttpReply& reply) {
    if (const std::string problem = engine::url_problem(identity.server); !problem.empty())
        return fail(SyncFailure::refused_address, problem);
    reply = http_.post_json({.url = join_url(identity.server, path),
                             .body = body,
                             .bearer_token = identity.token,
                             .ca_file = settings_.ca_file,
                             .timeout_seconds = 60,
                             .cancel = settings_.cancel});
    if (reply.status == 0) {
        if (reply.certificate_refused)
            return fail(SyncFailure::certificate, "the server " + identity.server +
                                                      " has a certificate this device does not trust (" +
                                                      reply.error + "); nothing was sent");
        return fail(SyncFailure::network, "no reply from the server " + identity.server + " (" + reply.error +
                                              "); what was not acknowledged is sent again next time");
    }
    if (reply.status == 200) return {};
    if (reply.status == 401) {
        tables_.mark_revoked(identity.id);
        return fail(SyncFailure::revoked,
                    "the server refused this device's token (401): the device " + identity.device_id +
                        " was disconnected from the study; enrol it again with a new code");
    }
    if (reply.status == 400)
        return fail(SyncFailure::rejected, "the server could not read what was sent (400: " +
                                               error_code(reply.body) + "); it is not sent again unchanged");
    return fail(SyncFailure::server, "the server answered " + std::to_string(reply.status) + " (" +
                                         error_code(reply.body) + "); it is tried again later");
}

SyncResult SyncSession::enrol(const std::string& server, const std::string& code, const std::string& label) {
    if (const std::string problem = engine::url_problem(server); !problem.empty())
        return fail(SyncFailure::refused_address, problem);
    const nlohmann::json body = {{"code", code}, {"app_version", settings_.app_version}, {"label", label}};
    const engine::HttpReply reply = http_.post_json({.url = join_url(server, "/v1/enrol"),
                                                     .body = body.dump(),
                                                     .bearer_token = {},
                                                     .ca_file = settings_.ca_file,
                                                     .timeout_seconds = 60,
                                                     .cancel = settings_.cancel});
    if (reply.status == 0 && reply.certificate_refused)
        return fail(SyncFailure::certificate,
                    "no enrolment: the server " + server + " has a certificate this device does not trust (" +
                        reply.error + "); sync_ca_file names the authority to trust");
    if (reply.status == 0)
        return fail(SyncFailure::network,
                    "no enrolment: no reply from the server " + server + " (" + reply.error + ")");
    if (reply.status == 404 || reply.status == 410)
        return fail(SyncFailure::enrolment_code,
                    "the server refused the enrolment code (" + error_code(reply.body) + ")");
    if (reply.status != 200)
        return fail(SyncFailure::server, "no enrolment: the server answered " + std::to_string(reply.status) +
                                             " (" + error_code(reply.body) + ")");
    std::string problem;
    auto identity = parse_enrolment_reply(reply.body, problem);
    if (!identity) return fail(SyncFailure::server, "no enrolment: " + problem);
    identity->server = server;
    identity->fingerprint = engine::store_fingerprint(store_file_);
    identity->first_event = 1;
    if (!tables_.enrol(*identity))
        return fail(SyncFailure::store, "the enrolment could not be kept in the store: " + tables_.problem());
    log_.line("sync: enrolled as device " + identity->device_id + " of study " + identity->study + ", site " +
              identity->site);
    return {};
}

std::optional<SyncResult> SyncSession::rebind_if_copied(engine::SyncIdentity& identity, std::int64_t point,
                                                        const char* reason) {
    const nlohmann::json body = {{"device_id", identity.device_id}, {"reason", reason}};
    engine::HttpReply reply;
    if (SyncResult sent = post(identity, "/v1/rebind", body.dump(), reply); sent.failure != SyncFailure::none)
        return sent;
    std::string problem;
    auto fresh = parse_enrolment_reply(reply.body, problem);
    if (!fresh) return fail(SyncFailure::server, "no new identity: " + problem);
    fresh->server = identity.server;
    fresh->fingerprint = engine::store_fingerprint(store_file_);
    if (!tables_.rebind(*fresh, point))
        return fail(SyncFailure::store,
                    "the new identity could not be kept in the store: " + tables_.problem());
    log_.line("sync: this store was " + std::string(reason) + " (device " + identity.device_id +
              "); it goes on as device " + fresh->device_id + " for event numbers above " +
              std::to_string(point));
    identity = *tables_.current_identity();
    return std::nullopt;
}

void SyncSession::run_incoming_withdrawals(const RunWithdrawal& run_withdrawal) {
    for (const auto& [id, participant, held] : tables_.incoming_withdrawals()) {
        if (held) continue;
        const auto result = run_withdrawal(participant);
        if (!result) {
            log_.line("sync: the study's withdrawal " + std::to_string(id) +
                      " could not be run on this device yet; it is tried again at the next sync");
            continue;
        }
        if (!tables_.note_withdrawal_run(id, *result))
            log_.line("sync: the withdrawal's receipt could not be noted: " + tables_.problem());
        log_.line("sync: ran the study's withdrawal " + std::to_string(id) +
                  (*result ? " (the child's rows were erased here)"
                           : " (this device held none of the child's rows)"));
    }
}

std::optional<SyncResult> SyncSession::one_request(const engine::SyncIdentity& lane, bool current,
                                                   bool& more) {
    SyncRequest request;
    request.device_id = lane.device_id;
    request.app_version = settings_.app_version;
    request.time_zone = engine::device_time_zone();
    request.utc_offset_minutes = utc_offset_minutes();
    request.withdrawals = tables_.outgoing_withdrawals();
    std::vector<std::int64_t> receipts_sent;
    for (const auto& [id, participant, held] : tables_.incoming_withdrawals())
        if (held) {
            request.receipts.emplace_back(id, *held);
            receipts_sent.push_back(id);
        }
    request.withdrawal_cursor = tables_.outcome().withdrawal_cursor;
    engine::EventBatch batch = tables_.event_batch(lane, settings_.batch_limit);
    const bool has_events = batch.through > batch.after;
    if (has_events) request.events = batch;
    if (current) {
        request.records = unsent_records(tables_);
        request.consents = tables_.unsent_consents();
    }
    request.unsent = unsent_counts(tables_);
    request.unsent.events =
        std::max<std::int64_t>(0, request.unsent.events - static_cast<std::int64_t>(batch.rows.size()));
    if (current) request.unsent.records = request.unsent.consents = 0;
    if (!has_events && request.records.empty() && request.consents.empty() && request.withdrawals.empty() &&
        request.receipts.empty() && !(current && requests_ == 0)) {
        more = false;
        return std::nullopt;
    }
    log_.line("sync: sending " + std::to_string(batch.rows.size()) + " events (" +
              std::to_string(batch.after) + ", " + std::to_string(batch.through) + "], " +
              std::to_string(request.records.size()) + " records, " +
              std::to_string(request.consents.size()) + " consents, " +
              std::to_string(request.withdrawals.size()) + " withdrawals as device " + lane.device_id);
    engine::HttpReply reply;
    if (SyncResult sent = post(lane, "/v1/sync", sync_body(request), reply);
        sent.failure != SyncFailure::none)
        return sent;
    std::string problem;
    auto read = parse_sync_reply(reply.body, problem);
    if (!read) return fail(SyncFailure::server, problem);
    for (const auto& [id, participant, at] : request.withdrawals) read->ack.withdrawals_sent.push_back(id);
    read->ack.receipts_sent = receipts_sent;
    if (!tables_.acknowledge(lane, read->ack, now_text()))
        return fail(SyncFailure::store,
                    "the acknowledgement could not be kept in the store: " + tables_.problem());
    ++requests_;
    log_.line("sync: acknowledged through event " + std::to_string(read->ack.event_watermark) +
              " as device " + lane.device_id);
    if (has_events && read->ack.event_watermark < batch.through)
        return fail(SyncFailure::server, "the server did not acknowledge events up to " +
                                             std::to_string(batch.through) + " (it holds up to " +
                                             std::to_string(read->ack.event_watermark) +
                                             "); they are sent again next time");
    // The server holds higher numbers from this identity than this store ever gave: an
    // older copy of the store was put back. Its new numbers go under a new identity.
    if (current && read->highest_event > tables_.last_given("event")) {
        engine::SyncIdentity identity = lane;
        tables_.raise_given("play", read->highest_play);
        tables_.raise_given("consent", read->highest_consent);
        if (auto failed = rebind_if_copied(identity, read->highest_event, "restored")) return failed;
    }
    more = true;
    return std::nullopt;
}

SyncResult SyncSession::sync_all(const RunWithdrawal& run_withdrawal) {
    requests_ = 0;
    auto identity = tables_.current_identity();
    if (!identity)
        return fail(SyncFailure::not_enrolled,
                    "this device is not enrolled with a study server; enrol it first with a code from the "
                    "study team");
    if (identity->revoked)
        return fail(SyncFailure::revoked,
                    "the device " + identity->device_id +
                        " was disconnected from the study (401); enrol it again with a new code");
    if (engine::store_fingerprint(store_file_) != identity->fingerprint)
        if (auto failed = rebind_if_copied(
                *identity, identity->moved_at_event.value_or(tables_.last_given("event")), "copied"))
            return *failed;
    for (;;) {
        run_incoming_withdrawals(run_withdrawal);
        bool more = false;
        // The oldest identity's numbers first; the current one last also sends records,
        // consents and the receipts.
        for (const engine::SyncIdentity& lane : tables_.identities()) {
            const bool current = !lane.last_event;
            if (!current && tables_.event_batch(lane, 1).through <= lane.event_watermark) continue;
            bool lane_more = false;
            if (auto failed = one_request(lane, current, lane_more)) return *failed;
            more = more || lane_more;
        }
        if (!more) break;
    }
    const auto left = unsent_counts(tables_);
    const bool receipts_left = !tables_.incoming_withdrawals().empty();
    if (left.events + left.records + left.consents > 0 || receipts_left ||
        !tables_.outgoing_withdrawals().empty())
        return fail(SyncFailure::server, "not everything was acknowledged: " + std::to_string(left.events) +
                                             " events, " + std::to_string(left.records) + " records and " +
                                             std::to_string(left.consents) + " consents are left");
    log_.line("sync: everything is acknowledged (" + std::to_string(requests_) + " requests)");
    return {SyncFailure::none, {}, requests_};
}

}  // namespace research
