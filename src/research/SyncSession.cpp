/*
 * Brings the store and the study server into agreement one request at a time. next_step looks at
 * the store and builds the next request as a SyncStep, the caller posts it, and finish applies the
 * reply to the store, which changes what next_step finds on its next call. begin_sync comes before
 * the first step, as it clears what the last run left in the session, and end_sync after the last,
 * to judge what remains. sync_all runs this loop with blocking posts; enrolment is a single step
 * outside it. Failures end a run through fail, which logs them and usually notes their code in the
 * store.
 */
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

// tm_gmtoff is in seconds east of UTC and includes daylight saving when it is in force: 10800
// gives 180, and a zone west of UTC gives a negative number.
int utc_offset_minutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

// One slash at the end of the server's address is dropped, because each path brings its own:
// "host/" and "/v1/sync" give "host/v1/sync".
std::string join_url(const std::string& server, const std::string& path) {
    return (!server.empty() && server.back() == '/' ? server.substr(0, server.size() - 1) : server) + path;
}

}  // namespace

// These words are kept in the store by fail and are the ones failure_text compares with, so a name
// changed here alone would fall through to the general server text there.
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
        case SyncFailure::enrolment_wait:
            return "enrolment_wait";
        case SyncFailure::store:
            return "store";
        case SyncFailure::quarantined:
            return "quarantined";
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

// Returns the failure in both cases, so the caller stops either way; only the log line and the
// note in the store differ when the game quits. requests_ goes along, so a sync that broke off
// still tells how many requests were acknowledged before.
SyncResult SyncSession::fail(SyncFailure failure, std::string message) {
    // Stopped because the game quits: nothing failed, and the next start tries again.
    if (settings_.cancel && settings_.cancel->load()) {
        log_.line("sync: stopped as the game quits; what was not acknowledged is sent next time");
        return {failure, std::move(message), requests_};
    }
    log_.line("sync: " + message);
    // A device that is not enrolled has had no failed sync, so nothing is noted for it. A note
    // that cannot be written is only logged, and the first failure is still the one returned.
    if (failure != SyncFailure::not_enrolled && !tables_.note_failure(failure_name(failure), now_text()))
        log_.line("sync: the failure could not be noted in the store: " + tables_.problem());
    return {failure, std::move(message), requests_};
}

// Enrolment passes an empty token, having none yet; the other requests carry the token of the
// identity they are sent for. The cancel flag goes with the request as well, the same one that
// fail looks at.
engine::HttpRequest SyncSession::request_to(const std::string& server, const std::string& path,
                                            std::string body, const std::string& token) const {
    return {.url = join_url(server, path),
            .body = std::move(body),
            .bearer_token = token,
            .ca_file = settings_.ca_file,
            .timeout_seconds = 60,
            .cancel = settings_.cancel};
}

// Turns the reply to a rebind or a sync into a result: the default one, with no failure, for a
// 200, and a noted failure for any other status. It does not look into the body of a 200, so the
// callers still have to parse it.
SyncResult SyncSession::check_reply(const engine::SyncIdentity& identity, const engine::HttpReply& reply) {
    if (reply.status == 0) {
        // A refused certificate also comes with status 0, so it has to be told apart before the
        // general case of no reply.
        if (reply.certificate_refused)
            return fail(SyncFailure::certificate, "the server " + identity.server +
                                                      " has a certificate this device does not trust (" +
                                                      reply.error + "); nothing was sent");
        return fail(SyncFailure::network, "no reply from the server " + identity.server + " (" + reply.error +
                                              "); what was not acknowledged is sent again next time");
    }
    if (reply.status == 200) return {};
    if (reply.status == 401) {
        // Marked before the failure is reported, so that the store remembers it: begin_sync looks
        // at this mark and ends a later sync before any request is made.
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

// Gives nothing when `step` is ready to be posted, and a result when the address is refused. The
// address is checked before the code is put in a request, so the code is never sent to a refused
// one. Only the server is set in the lane, as there is no device or token until the reply is read.
std::optional<SyncResult> SyncSession::enrolment_step(const std::string& server, const std::string& code,
                                                      const std::string& label, SyncStep& step) {
    if (const std::string problem = engine::url_problem(server); !problem.empty())
        return fail(SyncFailure::refused_address, problem);
    const nlohmann::json body = {{"code", code}, {"app_version", settings_.app_version}, {"label", label}};
    step = {};
    step.kind = SyncStep::Kind::enrol;
    step.lane.server = server;
    step.request = request_to(server, "/v1/enrol", body.dump(), {});
    return std::nullopt;
}

SyncResult SyncSession::enrol(const std::string& server, const std::string& code, const std::string& label) {
    SyncStep step;
    if (auto refused = enrolment_step(server, code, label, step)) return *refused;
    return finish_enrolment(step, http_.post_json(step.request));
}

// Has its own reading of the statuses instead of check_reply, because there is no identity to
// revoke yet and because 404, 410 and 429 have a meaning of their own for a code.
SyncResult SyncSession::finish_enrolment(const SyncStep& step, const engine::HttpReply& reply) {
    const std::string& server = step.lane.server;
    if (reply.status == 0 && reply.certificate_refused)
        return fail(SyncFailure::certificate,
                    "no enrolment: the server " + server + " has a certificate this device does not trust (" +
                        reply.error + "); sync_ca_file names the authority to trust");
    if (reply.status == 0)
        return fail(SyncFailure::network,
                    "no enrolment: no reply from the server " + server + " (" + reply.error + ")");
    if (reply.status == 429) {
        const long long seconds = retry_after(reply.body);
        SyncResult waiting =
            fail(SyncFailure::enrolment_wait,
                 "the server refuses enrolments from this device for " + std::to_string(seconds) +
                     " seconds after too many wrong codes; try again after the wait");
        // fail knows nothing of waits, so the seconds are added to its result for the caller to
        // show or to wait out.
        waiting.retry_after_seconds = seconds;
        return waiting;
    }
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
    // The fingerprint ties the identity to this store file. next_step compares it at each step,
    // and a difference is taken to mean that the store was copied.
    identity->fingerprint = engine::store_fingerprint(store_file_);
    // A first identity covers the store's events from number 1, so those recorded before the
    // enrolment are its own too. finish_rebind passes a dividing point to the store instead.
    identity->first_event = 1;
    if (!tables_.enrol(*identity))
        return fail(SyncFailure::store, "the enrolment could not be kept in the store: " + tables_.problem());
    log_.line("sync: enrolled as device " + identity->device_id + " of study " + identity->study + ", site " +
              identity->site);
    return {};
}

// The request is made with the old identity's token, which shows the server whose successor is
// asked for. The old identity stays in the step as its lane, so that finish_rebind can keep its
// server and name its device in the log.
void SyncSession::rebind_step(const engine::SyncIdentity& identity, std::int64_t point, const char* reason,
                              SyncStep& step) const {
    const nlohmann::json body = {{"device_id", identity.device_id}, {"reason", reason}};
    step = {};
    step.kind = SyncStep::Kind::rebind;
    step.lane = identity;
    step.rebind_point = point;
    step.rebind_reason = reason;
    step.request = request_to(identity.server, "/v1/rebind", body.dump(), identity.token);
}

// Gives nothing on success, which lets the loop go on under the new identity. Event numbers are
// divided at the rebind point: with 120, numbers up to 120 stay with the old device and 121 is the
// first of the new one.
std::optional<SyncResult> SyncSession::finish_rebind(const SyncStep& step, const engine::HttpReply& reply) {
    if (SyncResult sent = check_reply(step.lane, reply); sent.failure != SyncFailure::none) return sent;
    std::string problem;
    auto fresh = parse_enrolment_reply(reply.body, problem);
    if (!fresh) return fail(SyncFailure::server, "no new identity: " + problem);
    fresh->server = step.lane.server;
    // Taken anew from the file as it is now. With the old value, next_step would find a difference
    // again and ask for one rebind after another.
    fresh->fingerprint = engine::store_fingerprint(store_file_);
    if (!tables_.rebind(*fresh, step.rebind_point))
        return fail(SyncFailure::store,
                    "the new identity could not be kept in the store: " + tables_.problem());
    log_.line("sync: this store was " + std::string(step.rebind_reason) + " (device " + step.lane.device_id +
              "); it goes on as device " + fresh->device_id + " for event numbers above " +
              std::to_string(step.rebind_point));
    return std::nullopt;
}

// `held` has no value until a withdrawal has been run here, so one already run is skipped and only
// its receipt is still to be sent. run_withdrawal gives nothing when it could not run, true when
// rows were erased and false when there were none; both answers are noted as a receipt.
void SyncSession::run_incoming_withdrawals(const RunWithdrawal& run_withdrawal) {
    for (const auto& [id, participant, held] : tables_.incoming_withdrawals()) {
        if (held) continue;
        const auto result = run_withdrawal(participant);
        if (!result) {
            log_.line("sync: the study's withdrawal " + std::to_string(id) +
                      " could not be run on this device yet; it is tried again at the next sync");
            continue;
        }
        // If the note fails, the withdrawal has no receipt and is given to run_withdrawal again at
        // a later step, which must then cope with rows already erased.
        if (!tables_.note_withdrawal_run(id, *result))
            log_.line("sync: the withdrawal's receipt could not be noted: " + tables_.problem());
        log_.line("sync: ran the study's withdrawal " + std::to_string(id) +
                  (*result ? " (the child's rows were erased here)"
                           : " (this device held none of the child's rows)"));
    }
}

// Builds one sync request for one identity. False means that there is nothing to send, or, with
// store_failed_ set, that the store gave no generation. Withdrawals and receipts go with whichever
// identity sends; records and consents only with the one in use.
bool SyncSession::sync_step(const engine::SyncIdentity& lane, bool current, std::size_t batch_limit,
                            SyncStep& step) {
    SyncRequest request;
    request.device_id = lane.device_id;
    request.app_version = settings_.app_version;
    request.time_zone = engine::device_time_zone();
    request.utc_offset_minutes = utc_offset_minutes();
    request.withdrawals = tables_.outgoing_withdrawals();
    step = {};
    // The test asks whether there is an answer, not what it is: a receipt of false, for a device
    // that held no rows, is sent as well.
    for (const auto& [id, participant, held] : tables_.incoming_withdrawals())
        if (held) {
            request.receipts.emplace_back(id, *held);
            step.receipts_sent.push_back(id);
        }
    request.withdrawal_cursor = tables_.outcome().withdrawal_cursor;
    engine::EventBatch batch = tables_.event_batch(lane, batch_limit);
    // The batch covers the numbers above `after` up to and including `through`: 100 and 150 mean
    // events 101 to 150. The range decides, not the rows, so a range with no rows in it would
    // still be sent and its watermark moved on.
    const bool has_events = batch.through > batch.after;
    if (has_events) request.events = batch;
    if (current) {
        request.records = unsent_records(tables_);
        request.consents = tables_.unsent_consents();
    }
    request.unsent = unsent_counts(tables_);
    // The request tells what will be left once it is applied: 500 unsent events with 200 rows in
    // this batch give 300. The floor of 0 keeps a negative count from being sent.
    request.unsent.events =
        std::max<std::int64_t>(0, request.unsent.events - static_cast<std::int64_t>(batch.rows.size()));
    // The identity in use takes all unsent records and consents along, so none are left after it;
    // an older identity leaves both counts as they are.
    if (current) request.unsent.records = request.unsent.consents = 0;
    // With nothing to send, the identity in use still makes one request in each sync, which brings
    // the server the counts and the withdrawal cursor. current_sent_ stops a second empty one,
    // without which the loop would not end.
    if (!has_events && request.records.empty() && request.consents.empty() && request.withdrawals.empty() &&
        request.receipts.empty() && !(current && !current_sent_))
        return false;
    // Only the identity in use presents the generation: an older identity sends only rows every
    // copy of the store shares, and a copy elsewhere sending them must not make the original
    // look old. Raised only for a request that is sent.
    if (current && settings_.present_generation) {
        request.generation = tables_.next_generation();
        // Zero is the store's sign of failure. store_failed_ lets next_step tell this false from
        // the one for nothing to send, and report it instead of going on.
        if (request.generation == 0) {
            store_failed_ = true;
            return false;
        }
    }
    log_.line("sync: sending " + std::to_string(batch.rows.size()) + " events (" +
              std::to_string(batch.after) + ", " + std::to_string(batch.through) + "], " +
              std::to_string(request.records.size()) + " records, " +
              std::to_string(request.consents.size()) + " consents, " +
              std::to_string(request.withdrawals.size()) + " withdrawals as device " + lane.device_id);
    // finish_sync works from what is kept in the step, not from a new look at the store, which may
    // have gained rows before the reply comes.
    step.kind = SyncStep::Kind::sync;
    step.lane = lane;
    step.current = current;
    step.generation = request.generation;
    step.has_events = has_events;
    step.through = batch.through;
    for (const auto& [id, participant, at] : request.withdrawals) step.withdrawals_sent.push_back(id);
    step.request = request_to(lane.server, "/v1/sync", sync_body(request), lane.token);
    return true;
}

// The identity is read from the store again, since that is the one to be marked. Giving nothing on
// success keeps the sync going: next_step then finds moved_at_event on the identity and asks for a
// rebind.
std::optional<SyncResult> SyncSession::note_older_copy(const SyncStep& step, const engine::HttpReply& reply) {
    std::string problem;
    const auto read = parse_restored_reply(reply.body, problem);
    if (!read) return fail(SyncFailure::server, problem);
    const auto current = tables_.current_identity();
    if (!current)
        return fail(SyncFailure::not_enrolled, "this device is no longer enrolled with a study server");
    if (!tables_.note_restored(*current, read->highest_event, read->highest_play, read->highest_consent,
                               read->generation))
        return fail(SyncFailure::store,
                    "the store could not note that it is an older copy: " + tables_.problem());
    log_.line(
        "sync: the server holds later syncs of device " + step.lane.device_id +
        " than this store knows: it is an older copy put back in place, and goes on under a new identity");
    return std::nullopt;
}

/// Whether a request's reply shows that nothing of it was applied: it reached no server, or
/// this server refused it with its own error (a gateway's reply may follow a commit).
static bool nothing_applied(const engine::HttpReply& reply) {
    // A reply that was lost after the request went out proves nothing, as the server may have
    // applied it; the generation then has to count as used.
    if (reply.status == 0) return reply.not_sent;
    return reply.status != 200 && !error_code(reply.body).empty() && reply.status != 502 &&
           reply.status != 504;
}

// Applies a sync's reply in an order that matters: the generation is settled first, whatever the
// reply, then the older copy is looked for, then other failures, and only then is the body read
// and acknowledged.
std::optional<SyncResult> SyncSession::finish_sync(const SyncStep& step, const engine::HttpReply& reply) {
    const engine::SyncIdentity& lane = step.lane;
    // Set for a failed reply as well: it records that the request was made, not that it succeeded.
    if (step.current) current_sent_ = true;
    // Done before the returns below, since it is mostly the failed replies that leave a generation
    // unused. A failure here is only logged and does not hide the reply's own result.
    if (step.generation > 0 && nothing_applied(reply) && !tables_.note_generation_unused(step.generation))
        log_.line("sync: the unused sync generation could not be noted: " + tables_.problem());
    // Has to come before check_reply, which would turn this 409 into a plain server failure and
    // end the sync without a rebind.
    if (reply.status == 409 && error_code(reply.body) == "restored_copy") return note_older_copy(step, reply);
    if (SyncResult sent = check_reply(lane, reply); sent.failure != SyncFailure::none) return sent;
    std::string problem;
    auto read = parse_sync_reply(reply.body, problem);
    if (!read) return fail(SyncFailure::server, problem);
    // The server cannot acknowledge numbers this store has not given.
    read->ack.event_watermark = std::min(read->ack.event_watermark, tables_.last_given("event"));
    // Only the ids that this request carried are settled; a withdrawal or receipt added since then
    // waits for the next one.
    read->ack.withdrawals_sent = step.withdrawals_sent;
    read->ack.receipts_sent = step.receipts_sent;
    // An older identity's reply counts only its own family; the reply of the identity in use,
    // which sends in every sync, says it all.
    if (!step.current && read->ack.quarantine_held) {
        read->ack.quarantine_held.reset();
        read->ack.quarantined = 0;
    }
    // Kept before the check for a shortfall below, so that a partial acknowledgement is not lost
    // and only the rest is sent again.
    if (!tables_.acknowledge(lane, read->ack, now_text()))
        return fail(SyncFailure::store,
                    "the acknowledgement could not be kept in the store: " + tables_.problem());
    // Counts sync requests whose acknowledgement was stored; enrolments, rebinds and failed
    // requests are not in it.
    ++requests_;
    log_.line("sync: acknowledged through event " + std::to_string(read->ack.event_watermark) +
              " as device " + lane.device_id);
    // With `through` at 150 and a watermark of 120, the sync ends here and 121 to 150 wait for the
    // next one. Going on would let the loop send the same range again and again.
    if (step.has_events && read->ack.event_watermark < step.through)
        return fail(SyncFailure::server, "the server did not acknowledge events up to " +
                                             std::to_string(step.through) + " (it holds up to " +
                                             std::to_string(read->ack.event_watermark) +
                                             "); they are sent again next time");
    // The server holds higher numbers from this identity than this store ever gave: an
    // older copy of the store was put back. Its new numbers go under a new identity.
    if (step.current && read->highest_event > tables_.last_given("event") &&
        !tables_.note_restored(lane, read->highest_event, read->highest_play, read->highest_consent, 0))
        return fail(SyncFailure::store,
                    "the store could not note that it is an older copy: " + tables_.problem());
    return std::nullopt;
}

// Gives nothing when the caller may ask for the next step, and a result when the run has to stop.
// finish_enrolment always returns a result, so its success is turned into nothing here.
std::optional<SyncResult> SyncSession::finish(const SyncStep& step, const engine::HttpReply& reply) {
    switch (step.kind) {
        case SyncStep::Kind::enrol: {
            SyncResult result = finish_enrolment(step, reply);
            if (result.failure == SyncFailure::none) return std::nullopt;
            return result;
        }
        case SyncStep::Kind::rebind:
            return finish_rebind(step, reply);
        case SyncStep::Kind::sync:
            return finish_sync(step, reply);
    }
    return std::nullopt;
}

// Clears the count and current_sent_ of the run before. If a caller left this out, a second sync
// on the same session with nothing new to send would make no request at all.
std::optional<SyncResult> SyncSession::begin_sync() {
    requests_ = 0;
    current_sent_ = false;
    auto identity = tables_.current_identity();
    if (!identity)
        return fail(SyncFailure::not_enrolled,
                    "this device is not enrolled with a study server; enrol it first with a code from the "
                    "study team");
    if (identity->revoked)
        return fail(SyncFailure::revoked,
                    "the device " + identity->device_id +
                        " was disconnected from the study (401); enrol it again with a new code");
    return std::nullopt;
}

// True means that `step` is to be posted and its reply given to finish before the next call. False
// with `failure` empty means that nothing is left to send; false with it set means that the run
// has to stop.
bool SyncSession::next_step(const RunWithdrawal& run_withdrawal, SyncStep& step,
                            std::optional<SyncResult>& failure, std::size_t batch_limit) {
    failure.reset();
    // Read again at each call, because the reply to the step before may have revoked, marked or
    // replaced the identity.
    auto identity = tables_.current_identity();
    if (!identity) {
        failure = fail(SyncFailure::not_enrolled, "this device is no longer enrolled with a study server");
        return false;
    }
    // Both rebinds come before the withdrawals and the data, so no rows go out under an identity
    // that no longer fits the store. A point already noted in moved_at_event is used; otherwise
    // all numbers given so far stay with the old identity.
    if (engine::store_fingerprint(store_file_) != identity->fingerprint) {
        rebind_step(*identity, identity->moved_at_event.value_or(tables_.last_given("event")), "copied",
                    step);
        return true;
    }
    // The server showed the store to be an older copy put back in place (same file).
    if (identity->moved_at_event) {
        rebind_step(*identity, *identity->moved_at_event, "restored", step);
        return true;
    }
    run_incoming_withdrawals(run_withdrawal);
    // A batch_limit of 0 means the limit of the settings.
    const std::size_t limit = batch_limit ? batch_limit : settings_.batch_limit;
    // The oldest identity's numbers first; the current one last also sends records,
    // consents and the receipts.
    for (const engine::SyncIdentity& lane : tables_.identities()) {
        // An identity with a last event is closed and only has its remaining events to deliver;
        // the one without is in use.
        const bool current = !lane.last_event;
        // A batch of one row is enough to see whether anything lies above the watermark. An older
        // identity with nothing left is passed over and makes no empty request.
        if (!current && tables_.event_batch(lane, 1).through <= lane.event_watermark) continue;
        // One step for each call: the next call starts again from the oldest identity, which is
        // passed over once its events are acknowledged.
        if (sync_step(lane, current, limit, step)) return true;
        if (store_failed_) {
            // Cleared so that a later call does not report this failure again.
            store_failed_ = false;
            failure =
                fail(SyncFailure::store, "the sync could not be noted in the store: " + tables_.problem());
            return false;
        }
    }
    return false;
}

// Looks at the store itself rather than at the replies, so rows added while the sync ran count as
// left too. Unsent rows are reported before quarantined ones.
SyncResult SyncSession::end_sync() {
    const auto left = unsent_counts(tables_);
    // An incoming withdrawal still listed has either not been run here or has a receipt that is
    // not acknowledged. The message names only events, records and consents, so all three can be 0
    // when a withdrawal or a receipt is what is left.
    const bool receipts_left = !tables_.incoming_withdrawals().empty();
    if (left.events + left.records + left.consents > 0 || receipts_left ||
        !tables_.outgoing_withdrawals().empty())
        return fail(SyncFailure::server, "not everything was acknowledged: " + std::to_string(left.events) +
                                             " events, " + std::to_string(left.records) + " records and " +
                                             std::to_string(left.consents) + " consents are left");
    // Rows the server keeps apart are not delivered as sent: someone must look at them.
    if (const int quarantined = tables_.outcome().quarantined; quarantined > 0)
        return fail(SyncFailure::quarantined,
                    "everything was sent, but the server holds " + std::to_string(quarantined) +
                        " quarantined rows of this store whose content differs from the rows it holds "
                        "under the same numbers; the study team has to look at them");
    log_.line("sync: everything is acknowledged (" + std::to_string(requests_) + " requests)");
    return {SyncFailure::none, {}, requests_};
}

// Blocks until the run ends, as each post waits for its reply. `failure` is looked at after the
// loop because next_step gives false both when it is finished and when it failed; end_sync is
// reached only in the first case.
SyncResult SyncSession::sync_all(const RunWithdrawal& run_withdrawal) {
    if (auto failed = begin_sync()) return *failed;
    std::optional<SyncResult> failure;
    for (SyncStep step; next_step(run_withdrawal, step, failure);)
        if (auto failed = finish(step, http_.post_json(step.request))) return *failed;
    if (failure) return *failure;
    return end_sync();
}

}  // namespace research
