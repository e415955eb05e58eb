#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/SyncTables.h"

namespace research {

/// A session record as it leaves the device: its pseudonymous participant, its revision and
/// the keys that do not identify the child.
struct OutgoingRecord {
    std::int64_t record = 0;
    std::int64_t revision = 0;
    std::string participant;
    engine::RecordSpan span;
    nlohmann::json keys = nlohmann::json::object();
};

/// Records whose revision (the latest change of any of their keys) is above the one the
/// server acknowledged. A record with no participant (written before records carried one,
/// or withdrawn) is never sent: nothing could tell whose it is.
std::vector<OutgoingRecord> unsent_records(const engine::SyncTables& tables);

/// What is not acknowledged yet, for the data screen and the `unsent` of a request.
struct UnsentCounts {
    std::int64_t events = 0;
    std::int64_t records = 0;
    std::int64_t consents = 0;
};
UnsentCounts unsent_counts(const engine::SyncTables& tables);

}  // namespace research
