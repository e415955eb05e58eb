#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct WithdrawalIn {
    std::string participant;
    std::string at;
};

struct ReceiptIn {
    std::int64_t withdrawal = 0;
    bool held = false;
};

/// One POST /v1/sync body, checked: every field known and of its type, every row's number
/// inside the range it is sent in. The rows stay JSON (only their known fields), because
/// the database reads them as such.
struct SyncBatch {
    std::string device_id;
    std::string app_version;
    std::optional<std::string> time_zone;
    std::optional<std::int64_t> utc_offset_minutes;
    std::vector<WithdrawalIn> withdrawals;
    std::vector<ReceiptIn> receipts;
    std::int64_t withdrawal_cursor = 0;
    /// The store's request counter, raised before each request; none from older devices.
    std::optional<std::int64_t> generation;
    bool has_events = false;
    std::int64_t events_after = 0;
    std::int64_t events_through = 0;
    nlohmann::json events = nlohmann::json::array();
    nlohmann::json records = nlohmann::json::array();
    nlohmann::json consents = nlohmann::json::array();
    std::optional<std::int64_t> unsent_events, unsent_records, unsent_consents;
    /// Every participant the body names, rows and withdrawals alike.
    std::vector<std::string> participants() const;
};

/// The most event rows one batch may hold.
constexpr std::size_t kMaxEventRows = 2000;

/// How far past its highest row (or its `after`, when it has none) a batch may vouch for
/// numbers as erased: a tail erased on the device that is longer goes in several batches.
constexpr std::int64_t kMaxVouchedGap = 100000;

/// Throws BadRequest naming what is wrong.
SyncBatch parse_sync_batch(const std::string& body);

}  // namespace server
