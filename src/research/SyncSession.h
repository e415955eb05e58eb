#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/store/SyncTables.h"

namespace engine {
class Log;
}

namespace research {

/// Why a sync (or an enrolment) did not get everything acknowledged.
enum class SyncFailure {
    none,
    not_enrolled,
    refused_address,  ///< plain http to another machine, or no https://
    network,          ///< no reply (no connection, the reply cut, the deadline)
    certificate,      ///< the server's certificate is not trusted
    revoked,          ///< 401: the device was disconnected from the study
    rejected,         ///< 400: the server could not read what was sent
    server,           ///< 503 or any other server fault
    enrolment_code,   ///< the code is unknown, expired or used up
    enrolment_wait,   ///< 429: too many wrong codes from here; try again after the wait
    store,            ///< the store could not be read or written
    quarantined,      ///< the server holds rows of this store whose content differed
};

/// The code kept in the store and shown: "network", "revoked", …
const char* failure_name(SyncFailure failure);

struct SyncResult {
    SyncFailure failure = SyncFailure::none;
    std::string message;                ///< plain English, for the log and the command line
    int requests = 0;                   ///< sync requests the server acknowledged
    long long retry_after_seconds = 0;  ///< enrolment_wait: how long the server asks to wait
};

struct SyncSettings {
    std::string app_version;
    std::filesystem::path ca_file;   ///< trusted authorities for the server; empty: the system's
    std::size_t batch_limit = 2000;  ///< event rows per request
    /// Ends a request under way at once when set (the game quits).
    const std::atomic<bool>* cancel = nullptr;
    /// Whether requests carry the store's sync generation, by which the server tells an
    /// older copy put back in place; only where a commit is on storage before the request.
    bool present_generation = true;
};

/// Runs the device's own withdrawal of a child the server withdrew: whether this device
/// held any of the child's rows, or nothing when the withdrawal failed (it is tried again
/// at the next sync).
using RunWithdrawal = std::function<std::optional<bool>(const std::string& participant)>;

/// One request of a sync or an enrolment, ready to go: the desktop's worker sends it and
/// waits; the browser's page sends it with fetch and hands the reply back frames later.
struct SyncStep {
    enum class Kind { enrol, rebind, sync };
    Kind kind = Kind::sync;
    engine::HttpRequest request;
    engine::SyncIdentity lane;  ///< the identity it is sent as (none for an enrolment)
    bool current = false;       ///< the identity in use: records and consents go with it
    bool has_events = false;
    std::int64_t through = 0;
    std::int64_t generation = 0;  ///< the sync generation it presents; 0: none
    std::int64_t rebind_point = 0;
    const char* rebind_reason = "";
    std::vector<std::int64_t> withdrawals_sent;
    std::vector<std::int64_t> receipts_sent;
};

/// Enrolment and whole syncs of one store file with its study server (docs/SYNC-PROTOCOL.md).
/// Runs on whichever thread calls it, on the sync tables' own connection. A whole sync is
/// begin_sync(), then next_step() and finish() in turn until next_step() has no step left,
/// then end_sync(); sync_all() does that with the blocking client.
class SyncSession {
public:
    SyncSession(engine::SyncTables& tables, engine::HttpClient& http, SyncSettings settings, engine::Log& log,
                std::filesystem::path store_file);

    /// POST /v1/enrol with the code; the identity is kept in the store.
    SyncResult enrol(const std::string& server, const std::string& code, const std::string& label);
    /// Every batch until nothing is left: withdrawals made here first, then the events of
    /// each identity, the changed records and the consents. Failure as soon as one request fails.
    SyncResult sync_all(const RunWithdrawal& run_withdrawal);

    /// The enrolment's request, or the failure that keeps it from being sent.
    std::optional<SyncResult> enrolment_step(const std::string& server, const std::string& code,
                                             const std::string& label, SyncStep& step);
    /// A failure when the device cannot sync at all (not enrolled, revoked); starts the count.
    std::optional<SyncResult> begin_sync();
    /// Runs the study's withdrawals the store holds, then fills `step` with the next request:
    /// false when nothing is left to send (or `failure` says why none could be made).
    bool next_step(const RunWithdrawal& run_withdrawal, SyncStep& step, std::optional<SyncResult>& failure,
                   std::size_t batch_limit = 0);
    /// Applies the reply of a step: the failure, if any.
    std::optional<SyncResult> finish(const SyncStep& step, const engine::HttpReply& reply);
    /// Whether everything was acknowledged, once next_step() had nothing left.
    SyncResult end_sync();

private:
    SyncResult check_reply(const engine::SyncIdentity& identity, const engine::HttpReply& reply);
    SyncResult fail(SyncFailure failure, std::string message);
    engine::HttpRequest request_to(const std::string& server, const std::string& path, std::string body,
                                   const std::string& token) const;
    void rebind_step(const engine::SyncIdentity& identity, std::int64_t point, const char* reason,
                     SyncStep& step) const;
    /// The request of one lane; false when it has nothing to send.
    bool sync_step(const engine::SyncIdentity& lane, bool current, std::size_t batch_limit, SyncStep& step);
    std::optional<SyncResult> note_older_copy(const SyncStep& step, const engine::HttpReply& reply);
    std::optional<SyncResult> finish_sync(const SyncStep& step, const engine::HttpReply& reply);
    std::optional<SyncResult> finish_rebind(const SyncStep& step, const engine::HttpReply& reply);
    SyncResult finish_enrolment(const SyncStep& step, const engine::HttpReply& reply);
    void run_incoming_withdrawals(const RunWithdrawal& run_withdrawal);

    engine::SyncTables& tables_;
    engine::HttpClient& http_;
    SyncSettings settings_;
    engine::Log& log_;
    std::filesystem::path store_file_;
    int requests_ = 0;
    bool current_sent_ = false;  ///< the identity in use sent once in this sync (its reply counts)
    bool store_failed_ = false;  ///< the generation could not be raised in the store
};

}  // namespace research
