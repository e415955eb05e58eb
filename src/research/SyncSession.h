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
    store,            ///< the store could not be read or written
};

/// The code kept in the store and shown: "network", "revoked", …
const char* failure_name(SyncFailure failure);

struct SyncResult {
    SyncFailure failure = SyncFailure::none;
    std::string message;  ///< plain English, for the log and the command line
    int requests = 0;     ///< sync requests the server acknowledged
};

struct SyncSettings {
    std::string app_version;
    std::filesystem::path ca_file;   ///< trusted authorities for the server; empty: the system's
    std::size_t batch_limit = 2000;  ///< event rows per request
    /// Ends a request under way at once when set (the game quits).
    const std::atomic<bool>* cancel = nullptr;
};

/// Runs the device's own withdrawal of a child the server withdrew: whether this device
/// held any of the child's rows, or nothing when the withdrawal failed (it is tried again
/// at the next sync).
using RunWithdrawal = std::function<std::optional<bool>(const std::string& participant)>;

/// Enrolment and whole syncs of one store file with its study server (docs/SYNC-PROTOCOL.md).
/// Runs on whichever thread calls it, on the sync tables' own connection.
class SyncSession {
public:
    SyncSession(engine::SyncTables& tables, engine::HttpClient& http, SyncSettings settings, engine::Log& log,
                std::filesystem::path store_file);

    /// POST /v1/enrol with the code; the identity is kept in the store.
    SyncResult enrol(const std::string& server, const std::string& code, const std::string& label);
    /// Every batch until nothing is left: withdrawals made here first, then the events of
    /// each identity, the changed records and the consents. Failure as soon as one request fails.
    SyncResult sync_all(const RunWithdrawal& run_withdrawal);

private:
    struct Sent;
    SyncResult post(const engine::SyncIdentity& identity, const std::string& path, const std::string& body,
                    engine::HttpReply& reply);
    SyncResult fail(SyncFailure failure, std::string message);
    std::optional<SyncResult> rebind_if_copied(engine::SyncIdentity& identity, std::int64_t point,
                                               const char* reason);
    std::optional<SyncResult> one_request(const engine::SyncIdentity& lane, bool current, bool& more);
    void run_incoming_withdrawals(const RunWithdrawal& run_withdrawal);

    engine::SyncTables& tables_;
    engine::HttpClient& http_;
    SyncSettings settings_;
    engine::Log& log_;
    std::filesystem::path store_file_;
    int requests_ = 0;
};

}  // namespace research
