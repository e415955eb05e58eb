#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/SyncTables.h"
#include "research/SyncOutbox.h"

namespace research {

/// One POST /v1/sync body, before it is written as JSON (docs/SYNC-PROTOCOL.md).
struct SyncRequest {
    std::string device_id;
    std::string app_version;
    std::string time_zone;
    int utc_offset_minutes = 0;
    std::vector<std::tuple<std::int64_t, std::string, std::string>> withdrawals;  ///< id, participant, at
    std::vector<std::pair<std::int64_t, bool>> receipts;                          ///< withdrawal, held
    std::int64_t withdrawal_cursor = 0;
    std::int64_t generation = 0;
    std::optional<engine::EventBatch> events;
    std::vector<OutgoingRecord> records;
    std::vector<engine::ConsentRow> consents;
    UnsentCounts unsent;
};

std::string sync_body(const SyncRequest& request);

/// A 200 reply to a sync.
struct SyncReply {
    engine::SyncAcknowledgement ack;  ///< its *_sent lists are the request's, not the reply's
    std::int64_t highest_event = 0;
    std::int64_t highest_play = 0;
    std::int64_t highest_consent = 0;
    std::int64_t generation = 0;  ///< a 409 restored_copy reply's: the highest the server has seen
};

/// The reply read; nothing, with what is wrong in `problem`, when it is not one.
std::optional<SyncReply> parse_sync_reply(const std::string& body, std::string& problem);

/// A 409 "restored_copy" reply: the numbers and the generation the server holds.
std::optional<SyncReply> parse_restored_reply(const std::string& body, std::string& problem);

/// A 200 reply to an enrolment or a rebind: the identity without the store's side.
std::optional<engine::SyncIdentity> parse_enrolment_reply(const std::string& body, std::string& problem);

/// The seconds a 429 reply asks to wait (its "retry_after"); 60 when it names none.
long long retry_after(const std::string& body);

/// The "error" of an error reply, or the body itself when it has none.
std::string error_code(const std::string& body);

}  // namespace research
