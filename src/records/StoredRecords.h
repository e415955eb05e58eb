#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class PrefsStore;
}

namespace records {

/// The numbers of the session records the store holds, in increasing order: each number
/// from 1 to `newest` (the "Session" a reader took) under which at least one session key
/// is stored. Every list and report of records walks these, never the numbers from 1 to
/// "Session", so a "Session" far above the records stored costs nothing.
std::vector<std::int32_t> stored_records(const engine::PrefsStore& store, std::int32_t newest);

}  // namespace records
