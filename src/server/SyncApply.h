#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace server {

class Connection;
struct SyncBatch;

/// Applies one sync batch in one transaction, for the device of `token`: withdrawals first,
/// rows of withdrawn children dropped, events and consents stored once, records only when
/// newer, differing resends quarantined, receipts noted, the watermark advanced. Returns the
/// reply's body. Throws Unauthorized, BadRequest or DatabaseError (nothing then committed).
nlohmann::json apply_sync(Connection& connection, const std::string& token, const SyncBatch& batch);

}  // namespace server
